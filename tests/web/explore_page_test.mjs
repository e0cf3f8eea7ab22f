// The explore view on the page (headless Chromium, puppeteer-core): the
// "Explorar · Explore" switch beside the dialogue, the view's keys only while
// it has focus, the address that keeps its parameters and gives the same
// view again, the language, and a canvas that shows what the description
// says. The expected energies are hydrogen's exact -1/(2n^2).
//
// NUMEROV_SITE: the built page (build-web/site).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launchChromium, rowText } from './page_support.mjs';

const site = process.env.NUMEROV_SITE && path.resolve(process.env.NUMEROV_SITE);
assert.ok(site && fs.existsSync(path.join(site, 'numerov-explore.js')), 'NUMEROV_SITE must name the built page');

let server, browser, origin, scratch;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'numerov-web-explore-'));
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

async function open(query = '') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(`${origin}/${query}`, { waitUntil: 'load' });
  if (query.includes('explore')) await viewReady(page);
  return page;
}
const viewReady = (page) => page.waitForFunction(() => globalThis.numerovExplore && globalThis.numerovExplore.ready(),
  { timeout: 60000 });
// The view's parameters as the model gives them, name -> text.
async function parameters(page) {
  const query = await page.evaluate(() => globalThis.numerovExplore.parameters());
  return Object.fromEntries(new URLSearchParams(query));
}
const texts = (page) => page.evaluate(() =>
  globalThis.numerovExplore.description().items.filter((i) => i.type === 'text').map((i) => i.text));
const energy = async (page) => Number((await parameters(page)).energy);
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

test('the switch shows the view beside the dialogue and back, the dialogue as it was', async () => {
  const page = await open();
  await page.waitForFunction(() => globalThis.numerovWaitsForKey && globalThis.numerovWaitsForKey(), { timeout: 60000 });
  assert.equal(await page.$eval('#explore-switch', (b) => b.textContent), 'Explorar · Explore');
  assert.equal(await page.$eval('#explore', (e) => e.hidden), true);
  await page.click('#explore-switch');
  await viewReady(page);
  assert.equal(await page.$eval('#explore-switch', (b) => b.getAttribute('aria-pressed')), 'true');
  assert.equal(await page.$eval('#frame', (e) => getComputedStyle(e).display), 'none');
  assert.equal(await focused(page), 'explore-view', 'the view has the keys');
  const address = new URL(await page.evaluate(() => location.href));
  assert.ok(address.search.startsWith('?explore&'), address.search);
  assert.equal(address.searchParams.get('energy'), '-0.45');
  assert.equal(await page.$eval('#explore-link', (a) => a.href), address.href, 'the link is the address');

  await page.click('#explore-switch');
  assert.equal(await page.$eval('#explore', (e) => e.hidden), true);
  assert.equal(await focused(page), 'screen', 'the dialogue has the keys again');
  assert.equal(new URL(await page.evaluate(() => location.href)).search, '');
  // The dialogue still waits at its first question, and takes an answer.
  await page.keyboard.type('400\n');
  await page.waitForFunction(() => globalThis.numerovWaitsForKey(), { timeout: 60000 });
  const pixels = await page.evaluate(() =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data));
  const rows = Array.from({ length: 25 }, (_, row) => rowText(pixels, row));
  assert.ok(rows.some((r) => r.startsWith('numero de puntos para el calculo [400] ? 400')), rows.join('\n'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the address gives every parameter to the view, and the view its parameters to the link', async () => {
  const given = { kind: '1', charge: '2', L: '1', points: '301', rmax: '20', energy: '-0.3', step: '0.05', nodes: '1' };
  const page = await open('?explore&' + new URLSearchParams(given));
  assert.deepEqual(await parameters(page), given);
  const shown = await texts(page);
  assert.ok(shown.some((t) => /E = -0\.3\b/.test(t)), `the energy is shown: ${shown.join(' | ')}`);
  assert.ok(shown.some((t) => /Z = 2\b/.test(t) && /L = 1\b/.test(t)), `Z and L are shown: ${shown.join(' | ')}`);

  // Two steps up; the link then opens the view at the new energy.
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  const link = await page.$eval('#explore-link', (a) => a.href);
  assert.equal(new URL(link).searchParams.get('energy'), '-0.2');
  const again = await open(new URL(link).search);
  assert.deepEqual(await parameters(again), { ...given, energy: '-0.2' });
  await again.close();

  // Orsenda's potential keeps its own three.
  const orsenda = await open('?explore&kind=2&charge=3&A=0.5&a1=1.25&a2=2.5&energy=-0.2&rmax=25');
  const p = await parameters(orsenda);
  assert.deepEqual([p.kind, p.charge, p.A, p.a1, p.a2, p.energy, p.rmax], ['2', '3', '0.5', '1.25', '2.5', '-0.2', '25']);
  await orsenda.close();
  await page.close();
});

test('a refused parameter is said in the view and the others are taken', async () => {
  const page = await open('?explore&charge=2&energy=abc&step=0&L=1');
  const p = await parameters(page);
  assert.equal(p.charge, '2');
  assert.equal(p.L, '1');
  assert.equal(p.energy, '-0.45', 'the energy refused keeps the default');
  assert.equal(p.step, '0.01', 'the step refused keeps the default');
  const shown = await texts(page);
  assert.ok(shown.some((t) => t.includes('energy') && t.includes('abc')), `the refusal is said: ${shown.join(' | ')}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('keys move the energy and the step only while the view has focus', async () => {
  const page = await open('?explore&energy=-0.45&step=0.01');
  await page.keyboard.press('ArrowRight');
  assert.equal(await energy(page), -0.44);
  await page.keyboard.down('Shift');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Shift');
  assert.equal(await energy(page), -0.54, 'Shift moves ten steps');
  await page.keyboard.press('ArrowUp');
  // The step is a single, x10 and /10 in single arithmetic.
  const step = async () => Number((await parameters(page)).step);
  assert.ok(Math.abs(await step() - 0.1) < 1e-7, `Up: ${await step()}`);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.ok(Math.abs(await step() - 0.001) < 1e-9, `Down twice: ${await step()}`);

  // Elsewhere on the page the keys are not the view's.
  await page.focus('#language-choice');
  const before = await energy(page);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowRight');
  assert.equal(await energy(page), before);

  // PgUp jumps to the next level above: from -0.54 hydrogen's 1s, -1/2,
  // then its 2s, -1/8.
  await page.click('#explore-view', { offset: { x: 5, y: 5 } });
  await page.keyboard.press('PageUp');
  assert.ok(Math.abs(await energy(page) + 0.5) < 1e-3, `PgUp: ${await energy(page)}`);
  await page.keyboard.press('PageUp');
  assert.ok(Math.abs(await energy(page) + 0.125) < 1e-3, `PgUp again: ${await energy(page)}`);
  // The homing key from just above 1s with no node wanted ends on -1/2.
  await page.keyboard.press('PageDown');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  const p = await parameters(page);
  assert.equal(p.nodes, '0');
  await page.keyboard.press('h');
  await page.waitForFunction(() => globalThis.numerovExplore.homing && !globalThis.numerovExplore.homing(),
    { timeout: 60000 });
  assert.ok(Math.abs(await energy(page) + 0.5) < 1e-3, `homing: ${await energy(page)}`);

  // Escape leaves the view for the dialogue.
  await page.focus('#explore-view');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#explore', (e) => e.hidden), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the language switch speaks to the view too, and goes into the link', async () => {
  const page = await open('?explore&energy=-0.45');
  const spanish = await texts(page);
  await page.select('#language-choice', 'en');
  await page.waitForFunction(() => location.search.includes('lang=en'));
  const english = await texts(page);
  assert.notDeepEqual(english, spanish);
  assert.ok(english.some((t) => t.includes('E = -0.45')) && spanish.some((t) => t.includes('E = -0.45')));
  assert.equal(new URL(await page.$eval('#explore-link', (a) => a.href)).searchParams.get('lang'), 'en');
  assert.equal(await energy(page), -0.45, 'the view kept its state');
  const again = await open(new URL(await page.$eval('#explore-link', (a) => a.href)).search);
  assert.deepEqual(await texts(again), english);
  await again.close();
  await page.close();
});

// The canvas against its description: the background where nothing is
// drawn, each opaque box's fill at its centre, each opaque curve's colour
// near its points, wherever no later item covers them.
test('the canvas shows the description: not blank, its boxes and curves where it says', async () => {
  const page = await open('?explore&energy=-0.45');
  const { description, width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('explore-view');
    const d = globalThis.numerovExplore.description();
    return { description: d, width: canvas.width, height: canvas.height,
      data: Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data) };
  });
  // The model writes its numbers as JavaScript does, and its texts as
  // JSON.stringify would: the frame's text is JavaScript's own writing of it.
  const text = await page.evaluate(() => globalThis.numerovExplore.frameText());
  assert.equal(JSON.stringify(JSON.parse(text)), text);
  assert.equal(width, Math.round(description.width));
  assert.equal(height, Math.round(description.height));
  const rgba = (hex) => [1, 3, 5, 7].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const at = (x, y) => data.slice(4 * (y * width + x), 4 * (y * width + x) + 4);
  const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
  const colours = new Set();
  for (let i = 0; i < data.length; i += 4 * 97) colours.add(data.slice(i, i + 4).join(','));
  assert.ok(colours.size > 4, `the canvas is not blank: ${colours.size} colours`);

  const bounds = description.items.map((item) => {
    if (item.type === 'box') return [item.x - item.stroke_px, item.y - item.stroke_px, item.x + item.w + item.stroke_px, item.y + item.h + item.stroke_px];
    if (item.type === 'mark') return [item.x - item.r - 1, item.y - item.r - 1, item.x + item.r + 1, item.y + item.r + 1];
    if (item.type === 'text') return [item.x - item.size * item.text.length, item.y - item.size * 1.2, item.x + item.size * item.text.length, item.y + item.size * 0.4];
    const xs = item.points.filter((_, i) => i % 2 === 0), ys = item.points.filter((_, i) => i % 2 === 1);
    const w = item.width / 2 + 1;
    return [Math.min(...xs) - w, Math.min(...ys) - w, Math.max(...xs) + w, Math.max(...ys) + w];
  });
  const coveredAfter = (index, x, y, pad = 2) => bounds.some((b, j) => j > index &&
    x >= b[0] - pad && x <= b[2] + pad && y >= b[1] - pad && y <= b[3] + pad);
  // Segments of later lines cover only their own neighbourhood, not their bounds.
  let boxes = 0, curves = 0;
  description.items.forEach((item, index) => {
    if (item.type === 'box' && item.fill.endsWith('ff') && item.w >= 8 && item.h >= 8) {
      const x = Math.floor(item.x + item.w / 2), y = Math.floor(item.y + item.h / 2);
      if (coveredAfter(index, x, y)) return;
      assert.deepEqual(at(x, y), rgba(item.fill), `box ${index}'s fill at (${x}, ${y})`);
      ++boxes;
    }
    if (item.type === 'line' && item.colour.endsWith('ff') && item.points.length >= 40) {
      let checked = 0, found = 0;
      for (let i = 0; i + 1 < item.points.length; i += 2 * 7) {
        const x = Math.round(item.points[i]), y = Math.round(item.points[i + 1]);
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) continue;
        if (description.items.some((other, j) => j > index && other.type !== 'line' &&
          x >= bounds[j][0] - 2 && x <= bounds[j][2] + 2 && y >= bounds[j][1] - 2 && y <= bounds[j][3] + 2)) continue;
        ++checked;
        let hit = false;
        for (let dy = -1; dy <= 1 && !hit; ++dy) for (let dx = -1; dx <= 1 && !hit; ++dx) {
          hit = near(at(x + dx, y + dy), rgba(item.colour), 90);
        }
        if (hit) ++found;
      }
      if (checked >= 10) {
        assert.ok(found >= 0.8 * checked, `line ${index} (${item.colour}): ${found} of ${checked} points show it`);
        ++curves;
      }
    }
  });
  assert.ok(curves >= 2, `the curves checked: ${curves}`);
  // A corner pixel is the background unless an item covers it.
  if (!bounds.some((b) => b[0] <= 1 && b[1] <= 1)) assert.deepEqual(at(1, 1), rgba(description.background));
  assert.ok(boxes + curves >= 3, `${boxes} boxes and ${curves} curves checked`);
  await page.close();
});

test('s and v offer the results file and the SVG as downloads, said in the message line', async () => {
  const page = await open('?explore&kind=1&energy=-0.5&rmax=30');
  await page.keyboard.press('s');
  await page.keyboard.press('v');
  const offered = await page.$$eval('#downloads a', (links) => links.map((a) => a.download));
  assert.equal(offered.length, 2, offered.join(', '));
  assert.match(offered[0], /^numerov-explore-\d{8}-\d{6}\.txt$/);
  assert.match(offered[1], /^numerov-explore-\d{8}-\d{6}\.svg$/);
  const results = await page.$eval('#downloads a', (a) => fetch(a.href).then((r) => r.arrayBuffer())
    .then((b) => new TextDecoder('latin1').decode(b)));
  const lines = results.split('\r\n');
  assert.equal(lines[2], 'Potencial Hidrogenoide Z/r', 'the dialogue\'s results file');
  assert.ok(lines.length > 401, `${lines.length} lines`);
  assert.ok((await texts(page)).some((t) => t.includes(offered[1])), 'the message line names the file');
  await page.close();
});
