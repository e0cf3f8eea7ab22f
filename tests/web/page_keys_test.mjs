// The page leaves the browser its keys (headless Chromium, puppeteer-core):
// the screen has the keys from the start and only while it has focus, the
// browser's shortcuts are not taken, Tab leaves, a paste types its first
// line, buttons stay buttons, Ctrl+C still breaks; opened from the disk the
// page runs, or says how to open it; the guide beside the screen quotes the
// questions as the screen shows them. What the program shows is read back
// from the canvas through the program's font file.
//
// NUMEROV_SITE: the built page (build-web/site).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve, launchChromium, rowText } from './page_support.mjs';

const site = process.env.NUMEROV_SITE && path.resolve(process.env.NUMEROV_SITE);
assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'NUMEROV_SITE must name the built page');

// The dialogue's questions as the screen shows them: the prompt, and "? "
// after it in the question-mark form (the kind question has no prompt).
const firstQuestion = 'numero de puntos para el calculo [400] ? ';
const questions = [
  firstQuestion, '? ', 'carga nuclear=',
  'parametro A del potencial=', 'parametro a1 del potencial=', 'parametro a2 del potencial=',
  'parametro H del potencial=', 'parametro D del potencial=', 'Num electrones en el atomo N=',
  'momento angular=', 'energia=', 'Radio maximo de calculo=',
  'Ampliar origen un factor escala... [no]? ', 'nuevo valor de la energia? [no]? ',
  'otro cálculo con el mismo potencial? (s/n) [n]? ',
  'nombre del fichero para guardar funcion de onda: [ninguno]? ',
];

let server, browser, page, origin, scratch;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'numerov-web-keys-'));
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(path.join(scratch, 'profile'));
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  page = await browser.newPage();
  const cdp = await browser.target().createCDPSession();
  fs.mkdirSync(path.join(scratch, 'downloads'));
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: path.join(scratch, 'downloads') });
  await page.goto(`${origin}/`, { waitUntil: 'load' });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// The program has taken every key and waits for the next.
const waiting = (on = page) => on.waitForFunction(
  () => globalThis.numerovWaitsForKey && globalThis.numerovWaitsForKey(), { timeout: 60000 });
const canvasPixels = (on = page) => on.evaluate(() =>
  Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data));
// The 25 rows of the screen as text.
async function screenRows(on = page) {
  const pixels = await canvasPixels(on);
  return Array.from({ length: 25 }, (_, row) => rowText(pixels, row));
}
// What follows a question on its row, the cursor's cell and the blanks
// after the answer left out.
function answerAfter(rows, question) {
  const row = rows.find((r) => r.startsWith(question));
  assert.ok(row !== undefined, `"${question}" is on the screen:\n${rows.join('\n')}`);
  return row.slice(question.length).replace(/[\u2588\u0000 ]+$/, '');
}
const activeId = () => page.evaluate(() => document.activeElement && document.activeElement.id);
// A key-down sent to the focused element, as the browser would: whether the
// page prevented its default action.
const keyDown = (init) => page.evaluate((init) => {
  const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
  document.activeElement.dispatchEvent(event);
  return event.defaultPrevented;
}, init);
const paste = (text) => page.evaluate((text) => {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
  document.activeElement.dispatchEvent(event);
  return event.defaultPrevented;
}, text);
const pictureLinks = () => page.evaluate(() =>
  [...document.querySelectorAll('#downloads a')].filter((a) => /\.png$/.test(a.download)).length);

async function answer(text) {
  await waiting();
  for (const character of text) await page.keyboard.type(character);
  await page.keyboard.press('Enter');
}

test('the screen has the keys from the start, outlined, and Tab moves them on', async () => {
  await waiting();
  assert.equal(await activeId(), 'screen');
  const outline = await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('frame'));
    return { style: style.outlineStyle, width: parseFloat(style.outlineWidth),
             hint: document.getElementById('focus-hint').hidden };
  });
  assert.equal(outline.style, 'solid');
  assert.ok(outline.width >= 2, `outline ${outline.width} px`);
  assert.equal(outline.hint, true, 'no hint while the screen has the keys');
  assert.equal(answerAfter(await screenRows(), firstQuestion), '');

  await page.keyboard.press('Tab');
  assert.equal(await activeId(), 'save-picture');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('frame')).outlineStyle), 'none');
  assert.equal(await page.evaluate(() => document.getElementById('focus-hint').hidden), false);
  // Typed elsewhere, a key is not the program's.
  await page.keyboard.type('7');
  await waiting();
  assert.equal(answerAfter(await screenRows(), firstQuestion), '');

  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await activeId(), 'screen');
  await page.keyboard.type('7');
  await waiting();
  assert.equal(answerAfter(await screenRows(), firstQuestion), '7');
  await page.keyboard.press('Escape');
  await waiting();
  assert.equal(answerAfter(await screenRows(), firstQuestion), '');
});

test("the browser's own shortcuts reach it, the program's keys do not", async () => {
  assert.equal(await activeId(), 'screen');
  const browsers = [
    { key: 'r', code: 'KeyR', ctrlKey: true }, { key: 'l', code: 'KeyL', ctrlKey: true },
    { key: 'F5', code: 'F5' }, { key: 'F11', code: 'F11' }, { key: 'F12', code: 'F12' },
    { key: '+', code: 'Equal', ctrlKey: true, shiftKey: true }, { key: '+', code: 'NumpadAdd', ctrlKey: true },
    { key: '-', code: 'Minus', ctrlKey: true }, { key: '0', code: 'Digit0', ctrlKey: true },
    { key: 'f', code: 'KeyF', ctrlKey: true }, { key: 'p', code: 'KeyP', ctrlKey: true },
    { key: 'v', code: 'KeyV', ctrlKey: true }, { key: 't', code: 'KeyT', ctrlKey: true },
    { key: 'C', code: 'KeyC', ctrlKey: true, shiftKey: true }, { key: 'r', code: 'KeyR', metaKey: true },
    { key: 'ArrowLeft', code: 'ArrowLeft', altKey: true }, { key: 'Tab', code: 'Tab' },
    { key: 'Tab', code: 'Tab', shiftKey: true },
  ];
  for (const init of browsers) {
    assert.equal(await keyDown(init), false, `${JSON.stringify(init)} is the browser's`);
  }
  await waiting();
  assert.equal(answerAfter(await screenRows(), firstQuestion), '', 'none of them reached the answer');
  // The program's own keys are taken from the browser.
  for (const init of [{ key: '4', code: 'Digit4' }, { key: '5', code: 'Digit5' }, { key: '6', code: 'Digit6' },
    { key: 'ArrowLeft', code: 'ArrowLeft' }, { key: 'ArrowUp', code: 'ArrowUp' }, { key: 'Backspace', code: 'Backspace' },
    { key: 'End', code: 'End' }]) {
    assert.equal(await keyDown(init), true, `${JSON.stringify(init)} is the program's`);
  }
  await waiting();
  assert.equal(answerAfter(await screenRows(), firstQuestion), '46', '4, 5, 6, left, up (a beep), backspace, end');
  assert.equal(await keyDown({ key: 'Escape', code: 'Escape' }), true);
  await waiting();
  assert.equal(answerAfter(await screenRows(), firstQuestion), '');
});

test("a paste types the clipboard's first line into the answer, and no Enter", async () => {
  // Code page 437 has ñ and lacks €: the € is refused as a typed one is.
  assert.equal(await paste('4ñ€0\r\nsecond line\n'), true);
  await waiting();
  let rows = await screenRows();
  assert.equal(answerAfter(rows, firstQuestion), '4ñ0');
  assert.equal(rows[4].trim(), '', 'the question is still open');
  await page.keyboard.press('Escape');
  // Ctrl+V as the browser takes it: its paste command on the clipboard.
  await page.evaluate(() => navigator.clipboard.writeText('400\n1\n'));
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyV', { commands: ['paste'] });
  await page.keyboard.up('Control');
  await waiting();
  await page.keyboard.press('Enter');
  await waiting();
  rows = await screenRows();
  assert.equal(answerAfter(rows, firstQuestion), '400');
  assert.equal(rows[4].trimEnd(), 'Elegir potencial central:');
  assert.equal(answerAfter(rows.slice(8), '? '), '', "the clipboard's second line is not typed");
});

test('Space and Enter on a focused button press it and type nothing', async () => {
  await waiting();
  await page.keyboard.press('Tab');
  assert.equal(await activeId(), 'save-picture');
  const before = await pictureLinks();
  const screenBefore = await canvasPixels();
  await page.keyboard.press('Space');
  await page.waitForFunction((n) => document.querySelectorAll('#downloads a[download$=".png"]').length === n,
    { timeout: 10000 }, before + 1);
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => document.querySelectorAll('#downloads a[download$=".png"]').length === n,
    { timeout: 10000 }, before + 2);
  assert.equal(await activeId(), 'save-picture', 'pressed from the keyboard, the button keeps the focus');
  await waiting();
  assert.deepEqual(await canvasPixels(), screenBefore, 'nothing was typed into the answer');
  // A click on the screen gives it the keys again.
  await page.click('#screen');
  await page.waitForFunction(() => document.activeElement.id === 'screen');
});

test('a paste does not answer the wait for a key after the density plot', async () => {
  for (const text of ['1', '1', '0', '-0.5', '30', '', '']) await answer(text);
  await waiting();
  const plot = await canvasPixels();
  const rows = await screenRows();
  assert.ok(rows.some((row) => row.includes('(densidad de carga)')), `the density plot is shown:\n${rows.join('\n')}`);
  await paste('s\n');
  await waiting();
  await new Promise((resolve) => setTimeout(resolve, 300));
  await waiting();
  assert.deepEqual(await canvasPixels(), plot, 'the pasted key neither went on nor was typed');
  await page.keyboard.press('x');
  await waiting();
  const question = 'otro cálculo con el mismo potencial? (s/n) [n]? ';
  assert.equal(answerAfter(await screenRows(), question), '', 'nothing pasted waits in the answer');
});

test('Ctrl+C still breaks the answer', async () => {
  await page.keyboard.type('ab');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => /press a key/.test(document.getElementById('status').textContent));
  await waiting();
  const rows = await screenRows();
  assert.equal(answerAfter(rows, 'otro cálculo con el mismo potencial? (s/n) [n]? '), 'ab*Break*');
  await page.keyboard.press('Space');
  await page.waitForSelector('body[data-state="ended"]', { timeout: 60000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '130');
});

test('the guide quotes every question as the screen shows it, in English and Spanish, with the licence', async () => {
  for (const lang of ['en', 'es']) {
    // What the reader sees: the Spanish dialogue's questions in both guides.
    const quoted = await page.$$eval(`#gloss section[lang="${lang}"] code.prompt`,
      (codes) => codes.filter((c) => c.getClientRects().length > 0).map((c) => c.textContent));
    assert.deepEqual(quoted, questions, `the questions in the ${lang} guide`);
  }
  const beside = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const gloss = document.getElementById('gloss').getBoundingClientRect();
    return gloss.left >= screen.right && gloss.top < screen.bottom;
  });
  assert.ok(beside, 'the guide stands beside the screen');
  const licence = await page.$eval('#licence', (p) => ({ text: p.textContent, href: p.querySelector('a').getAttribute('href') }));
  assert.match(licence.text, /MIT licence/);
  assert.match(licence.text, /Copyright \(c\) 2026 the numerov developers/);
  assert.equal(licence.href, 'LICENSE');
});

test('opened from the disk the page runs', async () => {
  const local = await browser.newPage();
  await local.goto(pathToFileURL(path.join(site, 'index.html')).href, { waitUntil: 'load' });
  await waiting(local);
  assert.equal(answerAfter(await screenRows(local), firstQuestion), '');
  await local.keyboard.press('Enter');
  await waiting(local);
  assert.equal((await screenRows(local))[4].trimEnd(), 'Elegir potencial central:');
  await local.close();
});

test('opened from the disk without its program, the page says how to open it', async () => {
  const copy = path.join(scratch, 'site-copy');
  fs.mkdirSync(copy);
  for (const name of fs.readdirSync(site)) {
    if (name !== 'numerov.js') fs.copyFileSync(path.join(site, name), path.join(copy, name));
  }
  const local = await browser.newPage();
  await local.goto(pathToFileURL(path.join(copy, 'index.html')).href, { waitUntil: 'load' });
  await local.waitForSelector('body[data-state="ended"]', { timeout: 10000 });
  const said = await local.$eval('#ended-status', (p) => p.textContent);
  assert.match(said, /python3 -m http\.server --directory build-web\/site 8000/);
  assert.match(said, /open http:\/\/localhost:8000\//);
  assert.doesNotMatch(said, /^TypeError/);
  await local.close();
});
