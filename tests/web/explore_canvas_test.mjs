// The explore view's Canvas renderer (web/explore_canvas.js) in headless
// Chromium, on descriptions made by hand: each kind of item lands on the
// pixels its fields name, in its colour, later items over earlier, dashes of
// 6 px on and 4 off, texts placed by their anchor in the two faces.
//
// NUMEROV_SITE: the built page (build-web/site).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launchChromium } from './page_support.mjs';

const site = process.env.NUMEROV_SITE && path.resolve(process.env.NUMEROV_SITE);
assert.ok(site && fs.existsSync(path.join(site, 'explore_canvas.js')), 'NUMEROV_SITE must name the built page');

let server, browser, page, scratch;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'numerov-web-canvas-'));
  server = await serve(site);
  browser = await launchChromium(path.join(scratch, 'profile'));
  page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// Draws `description` on a canvas of its own and returns its size and RGBA pixels.
async function render(description, scale = 1) {
  return page.evaluate((json, s) => {
    const canvas = document.createElement('canvas');
    globalThis.NumerovExploreCanvas.draw(canvas, JSON.parse(json), s);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, data: Array.from(data) };
  }, JSON.stringify(description), scale);
}
const pixel = (picture, x, y) => picture.data.slice(4 * (y * picture.width + x), 4 * (y * picture.width + x) + 4);
function assertColour(picture, x, y, expected, tolerance = 0, why = '') {
  const got = pixel(picture, x, y);
  assert.ok(got.every((v, i) => Math.abs(v - expected[i]) <= tolerance),
    `pixel (${x}, ${y}) is ${got}, not ${expected}${why ? ': ' + why : ''}`);
}
// The columns and rows where a pixel differs from the background.
function inkExtent(picture, background) {
  let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity, count = 0;
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const p = pixel(picture, x, y);
      if (p.some((v, i) => Math.abs(v - background[i]) > 40)) {
        left = Math.min(left, x); right = Math.max(right, x);
        top = Math.min(top, y); bottom = Math.max(bottom, y);
        ++count;
      }
    }
  }
  return { left, right, top, bottom, count };
}
const frame = (items, background = '#ffffffff') => ({ width: 200, height: 100, background, items });
const white = [255, 255, 255, 255];

test('the background fills the frame at its size', async () => {
  const picture = await render(frame([], '#336699ff'));
  assert.equal(picture.width, 200);
  assert.equal(picture.height, 100);
  for (const [x, y] of [[0, 0], [199, 99], [100, 50]]) assertColour(picture, x, y, [0x33, 0x66, 0x99, 255]);
});

test('boxes: the fill inside, the stroke on the edge, none where alpha is 0, later over earlier', async () => {
  const picture = await render(frame([
    { type: 'box', x: 10, y: 10, w: 40, h: 20, fill: '#ff0000ff', stroke: '#00ff00ff', stroke_px: 2 },
    { type: 'box', x: 60, y: 10, w: 40, h: 20, fill: '#ff000000', stroke: '#00000000', stroke_px: 1 },
    { type: 'box', x: 110, y: 10, w: 40, h: 20, fill: '#0000ff80', stroke: '#00000000', stroke_px: 1 },
    { type: 'box', x: 10, y: 50, w: 40, h: 40, fill: '#ff0000ff', stroke: '#00000000', stroke_px: 1 },
    { type: 'box', x: 30, y: 70, w: 40, h: 20, fill: '#000080ff', stroke: '#00000000', stroke_px: 1 },
  ]));
  assertColour(picture, 30, 20, [255, 0, 0, 255], 0, 'the fill');
  assertColour(picture, 10, 20, [0, 255, 0, 255], 0, 'the stroke, centred on the edge');
  assertColour(picture, 49, 20, [0, 255, 0, 255], 0, 'the stroke on the far edge');
  assertColour(picture, 5, 20, white, 0, 'outside');
  assertColour(picture, 80, 20, white, 0, 'nothing drawn for alpha 0');
  assertColour(picture, 130, 20, [127, 127, 255, 255], 2, 'half-transparent blue over white');
  assertColour(picture, 20, 60, [255, 0, 0, 255], 0, 'the earlier box alone');
  assertColour(picture, 40, 80, [0, 0, 128, 255], 0, 'the later box over it');
});

test('lines: width, colour, the dashes of 6 on and 4 off', async () => {
  const picture = await render(frame([
    { type: 'line', points: [0, 20.5, 200, 20.5], colour: '#204080ff', width: 3, dashed: false },
    { type: 'line', points: [0, 60.5, 200, 60.5], colour: '#000000ff', width: 3, dashed: true },
    { type: 'line', points: [10, 80, 10, 95, 50, 95], colour: '#ff0000ff', width: 2, dashed: false },
  ]));
  for (const y of [19, 20, 21]) assertColour(picture, 100, y, [0x20, 0x40, 0x80, 255], 0, 'inside the width');
  assertColour(picture, 100, 17, white, 0, 'past the width');
  assertColour(picture, 3, 60, [0, 0, 0, 255], 0, 'the first dash');
  assertColour(picture, 8, 60, white, 0, 'the first gap');
  assertColour(picture, 13, 60, [0, 0, 0, 255], 0, 'the second dash');
  assertColour(picture, 18, 60, white, 0, 'the second gap');
  assertColour(picture, 10, 88, [255, 0, 0, 255], 0, 'the first segment');
  assertColour(picture, 30, 95, [255, 0, 0, 255], 0, 'the second segment');
  assertColour(picture, 30, 85, white, 0, 'an open path: no closing side');
});

test('marks: a filled dot, a ring with nothing inside', async () => {
  const picture = await render(frame([
    { type: 'mark', x: 150.5, y: 30.5, r: 5, colour: '#008000ff', filled: true },
    { type: 'mark', x: 150.5, y: 70.5, r: 6, colour: '#800080ff', filled: false },
  ]));
  assertColour(picture, 150, 30, [0, 128, 0, 255], 0, 'the dot');
  assertColour(picture, 153, 30, [0, 128, 0, 255], 0, 'inside its radius');
  assertColour(picture, 158, 30, white, 0, 'outside its radius');
  assertColour(picture, 150, 70, white, 0, 'inside the ring');
  // A 1 px ring on a curve is anti-aliased: clearly its colour, not exactly.
  assertColour(picture, 156, 70, [144, 32, 144, 255], 40, 'on the ring');
  assertColour(picture, 159, 70, white, 0, 'outside the ring');
});

test('texts: placed by their anchor on the baseline, in the two faces', async () => {
  const text = (x, anchor, extra = {}) => ({ type: 'text', x, y: 60, text: 'Hello', size: 20,
    colour: '#000000ff', anchor, bold: false, monospace: false, ...extra });
  const start = inkExtent(await render(frame([text(50, 'start')])), white);
  assert.ok(start.left >= 50 && start.left <= 53, `starts at the point: ${JSON.stringify(start)}`);
  assert.ok(start.bottom <= 61 && start.top >= 40 && start.top <= 50, `above the baseline: ${JSON.stringify(start)}`);
  const end = inkExtent(await render(frame([text(150, 'end')])), white);
  assert.ok(end.right <= 150 && end.right >= 146, `ends at the point: ${JSON.stringify(end)}`);
  const middle = inkExtent(await render(frame([text(100, 'middle')])), white);
  assert.ok(Math.abs((middle.left + middle.right) / 2 - 100) <= 2, `centred: ${JSON.stringify(middle)}`);

  const bold = inkExtent(await render(frame([text(50, 'start', { bold: true })])), white);
  assert.ok(bold.count > start.count * 1.15, `bold has more ink: ${bold.count} against ${start.count}`);
  // "iiii" is narrow in a proportional face, an em's half a letter in a monospace one.
  const narrow = { text: 'iiiiii' };
  const sans = inkExtent(await render(frame([text(10, 'start', narrow)])), white);
  const mono = inkExtent(await render(frame([text(10, 'start', { ...narrow, monospace: true })])), white);
  assert.ok(mono.right - mono.left > 1.5 * (sans.right - sans.left),
    `monospace is wider for narrow letters: ${mono.right - mono.left} against ${sans.right - sans.left}`);

  const red = await render(frame([text(50, 'start', { text: '\u2588', colour: '#ff0000ff' })]));
  const block = inkExtent(red, white);
  assertColour(red, Math.round((block.left + block.right) / 2), Math.round((block.top + block.bottom) / 2),
    [255, 0, 0, 255], 0, 'the colour of a full block');
});

test('a pixel ratio of 2 draws the same frame on twice the pixels', async () => {
  const picture = await render(frame([
    { type: 'box', x: 10, y: 10, w: 40, h: 20, fill: '#ff0000ff', stroke: '#00000000', stroke_px: 1 },
  ]), 2);
  assert.equal(picture.width, 400);
  assert.equal(picture.height, 200);
  assertColour(picture, 60, 40, [255, 0, 0, 255], 0, 'the box at twice its place');
  assertColour(picture, 19, 40, white, 0, 'left of its edge at 20 device pixels');
  assertColour(picture, 20, 40, [255, 0, 0, 255], 0, 'right of it');
});
