// What the tests of the page share: Chromium found on PATH and started
// headless, a static server for the page's folder, and the text of the
// screen read back from the canvas through the program's own font file.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));

export function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, name);
    try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
  }
  throw new Error(`${name} is not on PATH`);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
// A static server on the loopback for the page's folder, as any would serve it.
export function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export function launchChromium(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--window-size=1300,1100'];
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findOnPath('chromium'), args, headless: true,
    defaultViewport: { width: 1280, height: 1080, deviceScaleFactor: 1 } });
}

// The glyphs of src/screen/font8x8.txt: the 64 pixels of each, '#' lit, as
// a string, to the character it shows.
function readFont() {
  const lines = fs.readFileSync(path.join(here, '../../src/screen/font8x8.txt'), 'latin1').split('\n');
  const glyphs = new Map();
  for (let i = 0; i < lines.length; ++i) {
    const head = /^0x([0-9A-F]{2}) U\+([0-9A-F]{4,6}) /.exec(lines[i]);
    if (!head) continue;
    const pattern = lines.slice(i + 1, i + 9).join('');
    // A blank cell is a blank, not the empty glyphs of codes 0 and 255.
    if (!glyphs.has(pattern) || parseInt(head[1], 16) === 0x20) {
      glyphs.set(pattern, String.fromCodePoint(parseInt(head[2], 16)));
    }
  }
  return glyphs;
}
const glyphs = readFont();

// The text of screen row `row` (0 ... 24) of a 640 x 200 RGBA picture: each
// 8 x 8 cell lit where it differs from the row's commonest colour (the
// background), '\u0000' for a cell no glyph matches (part of a plot, the
// cursor over a character).
export function rowText(rgba, row) {
  const counts = new Map();
  for (let at = 4 * 640 * 8 * row; at < 4 * 640 * 8 * (row + 1); at += 4) {
    const colour = (rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2];
    counts.set(colour, (counts.get(colour) || 0) + 1);
  }
  const background = [...counts].reduce((a, b) => (b[1] > a[1] ? b : a))[0];
  let text = '';
  for (let column = 0; column < 80; ++column) {
    let pattern = '';
    for (let y = 8 * row; y < 8 * row + 8; ++y) {
      for (let x = 8 * column; x < 8 * column + 8; ++x) {
        const at = 4 * (y * 640 + x);
        pattern += ((rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2]) !== background ? '#' : '.';
      }
    }
    text += glyphs.get(pattern) ?? '\u0000';
  }
  return text;
}
