// The page in a real browser (Debian's Chromium, headless, driven by
// puppeteer-core): the typical session typed key by key, the canvas against
// the native program's pictures of the same plots, the picture on screen
// sampled back, the downloaded results file against the native one, the
// break, and a page that sleeps while it waits.
//
// NUMEROV_SITE: the built page (build-web/site); NUMEROV_NATIVE: the native
// numerov binary.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { decodePng } from './png.mjs';
import { serve, launchChromium } from './page_support.mjs';

const site = process.env.NUMEROV_SITE;
const native = process.env.NUMEROV_NATIVE;
assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'NUMEROV_SITE must name the built page');
assert.ok(native && fs.existsSync(native), 'NUMEROV_NATIVE must name the native numerov');

// The typical session's answers: 401 points, hydrogen-like, Z = 1, L = 0,
// E = -0.5, Rmax = 30, zoom 10 then none, no new energy, a key after the
// density plot, no other calculation, the file psi.txt.
const answers = ['', '1', '1', '0', '-0.5', '30', '10', '', '', '', 'n', 'psi.txt'];

let server, browser, page, origin, scratch, downloadsDir;
const requestsElsewhere = [];

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'numerov-web-'));
  downloadsDir = path.join(scratch, 'downloads');
  fs.mkdirSync(downloadsDir);
  server = await serve(path.resolve(site));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(path.join(scratch, 'profile'));
  page = await browser.newPage();
  page.on('request', (request) => {
    if (!request.url().startsWith(origin) && !request.url().startsWith('blob:') &&
        !request.url().startsWith('data:')) requestsElsewhere.push(request.url());
  });
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloadsDir });
  await page.goto(`${origin}/`, { waitUntil: 'load' });
  await page.evaluate(() => {
    globalThis.plots = [];
    document.getElementById('screen').addEventListener('numerov-plot', (event) => {
      const canvas = event.target;
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      globalThis.plots.push({ ...event.detail, pixels: Array.from(pixels) });
    });
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// The program has taken every key typed and waits for the next.
const waiting = () => page.waitForFunction(() => globalThis.numerovWaitsForKey && globalThis.numerovWaitsForKey(),
  { timeout: 60000 });

async function answer(text) {
  await waiting();
  for (const character of text) await page.keyboard.type(character);
  await page.keyboard.press('Enter');
}

function runNative() {
  const folder = path.join(scratch, 'native');
  fs.mkdirSync(path.join(folder, 'screens'), { recursive: true });
  // The raw 640 x 200 screens beside the 4:3 ones, to compare with the canvas.
  const run = spawnSync(native, ['--stream', '--screens', 'screens'],
    { cwd: folder, input: answers.join('\n') + '\n', env: { ...process.env, NUMEROV_RAW_SCREENSHOTS: '1' } });
  assert.equal(run.status, 0, run.stderr.toString());
  const screens = fs.readdirSync(path.join(folder, 'screens')).filter((name) => name.endsWith('-raw.png')).sort()
    .map((name) => ({ name: name.replace('-raw.png', '.png'),
                      ...decodePng(fs.readFileSync(path.join(folder, 'screens', name))) }));
  return { screens, results: fs.readFileSync(path.join(folder, 'psi.txt')) };
}

function afterFirstLine(bytes) {
  const end = bytes.indexOf('\r\n');
  assert.ok(end > 0, 'the file has a first line');
  return bytes.subarray(end + 2);
}

function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : n;
}

test('the page needs nothing from elsewhere and sleeps while it waits for a key', async () => {
  await waiting();
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const start = await busy();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const spent = (await busy()) - start;
  // A loop that spins, or a timer at frame rate, spends far more of 3 s.
  assert.ok(spent < 0.15, `the page worked ${spent.toFixed(3)} s of 3 s while waiting`);
  assert.deepEqual(requestsElsewhere, []);
});

test('the typical session gives the native screens and results file', async () => {
  const reference = runNative();
  for (const text of answers.slice(0, 9)) await answer(text);
  // Waiting after the density plot: the picture on the page, sampled at the
  // centre of each screen pixel, is the canvas, pixel for pixel.
  await waiting();
  const box = await (await page.$('#screen')).boundingBox();
  assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, `4:3 on the page: ${box.width} x ${box.height}`);
  const shot = decodePng(Buffer.from(await page.screenshot({
    clip: { x: box.x, y: box.y, width: box.width, height: box.height }, type: 'png' })));
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, 640, 200).data);
  });
  let wrong = 0;
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 640; ++x) {
      const sx = Math.floor((x + 0.5) * shot.width / 640);
      const sy = Math.floor((y + 0.5) * shot.height / 200);
      for (let c = 0; c < 3; ++c) {
        if (shot.rgba[4 * (sy * shot.width + sx) + c] !== canvas[4 * (y * 640 + x) + c]) { ++wrong; break; }
      }
    }
  }
  assert.equal(wrong, 0, `screen pixels shown otherwise than the canvas holds them (${shot.width} x ${shot.height})`);

  for (const text of answers.slice(9)) await answer(text);
  await page.waitForSelector('#downloads a[download="psi.txt"]', { timeout: 60000 });

  const plots = await page.evaluate(() => globalThis.plots);
  assert.deepEqual(plots.map((p) => `${p.kind} ${p.calculation} ${p.zoom}`),
    ['radial 1 1', 'radial 1 10', 'density 1 1']);
  assert.deepEqual(reference.screens.map((s) => s.name), [
    'numerov-0001-calc01-radial-zoom1.png', 'numerov-0002-calc01-radial-zoom10.png',
    'numerov-0003-calc01-density.png']);
  plots.forEach((plot, i) => {
    const expected = reference.screens[i];
    assert.equal(expected.width * expected.height * 4, plot.pixels.length);
    const at = firstDifference(Uint8Array.from(plot.pixels), expected.rgba);
    assert.equal(at, -1, `${expected.name}: first different pixel at x ${(at >> 2) % 640}, y ${Math.floor((at >> 2) / 640)}`);
  });

  await page.click('#downloads a[download="psi.txt"]');
  const saved = path.join(downloadsDir, 'psi.txt');
  for (let i = 0; i < 200 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 50));
  const downloaded = fs.readFileSync(saved);
  assert.equal(firstDifference(afterFirstLine(downloaded), afterFirstLine(reference.results)), -1,
    'the downloaded file after its date line is the native one');
  assert.match(downloaded.subarray(0, 40).toString('latin1'), /^\d\d-\d\d-\d{4} {4}\d\d:\d\d:\d\d/);

  await page.waitForSelector('body[data-state="ended"]', { timeout: 60000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '0');
  assert.match(await page.evaluate(() => document.getElementById('ended').textContent), /The program has ended/);
});

test('Ctrl+C breaks the answer, and the page waits for a key before it ends', async () => {
  await page.click('#start-again');
  await page.waitForSelector('body[data-state="running"]');
  await waiting();
  await page.keyboard.type('12');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => /press a key/.test(document.getElementById('status').textContent));
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  await waiting();
  await page.keyboard.press('Space');
  await page.waitForSelector('body[data-state="ended"]', { timeout: 60000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '130');
});

test('the picture button saves the screen at 4:3', async () => {
  const before = new Set(fs.readdirSync(downloadsDir));
  await page.click('#save-picture');
  let name;
  for (let i = 0; i < 200 && !name; ++i) {
    await new Promise((r) => setTimeout(r, 50));
    name = fs.readdirSync(downloadsDir).find((n) => !before.has(n) && /^numerov-\d{8}-\d{6}\.png$/.test(n));
  }
  assert.ok(name, 'a picture was downloaded');
  const picture = decodePng(fs.readFileSync(path.join(downloadsDir, name)));
  assert.deepEqual([picture.width, picture.height], [640, 480]);
  const canvas = await page.evaluate(() =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data));
  // Picture row y shows screen row floor((y + 1/2) * 200 / 480).
  for (const y of [0, 1, 2, 3, 239, 240, 477, 478, 479]) {
    const sy = Math.floor((y + 0.5) * 200 / 480);
    const row = picture.rgba.subarray(4 * 640 * y, 4 * 640 * (y + 1));
    assert.equal(firstDifference(row, Uint8Array.from(canvas.slice(4 * 640 * sy, 4 * 640 * (sy + 1)))), -1, `row ${y}`);
  }
});
