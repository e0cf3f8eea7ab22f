// The page's choice of the dialogue's language (headless Chromium,
// puppeteer-core): Spanish by default, English from ?lang=en; a choice starts
// the dialogue afresh in that language, goes into the address, and leaves the
// screen its keys. What the program shows is read back from the canvas
// through the program's font file.
//
// NUMEROV_SITE: the built page (build-web/site).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launchChromium, rowText } from './page_support.mjs';

const site = process.env.NUMEROV_SITE && path.resolve(process.env.NUMEROV_SITE);
assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'NUMEROV_SITE must name the built page');

// The first screen in each language: the title on the top row, the first
// question in its question-mark form.
const languages = {
  es: { title: 'Solucion ecuación Schrodinger por método de Numerov -paso variable',
        firstQuestion: 'numero de puntos para el calculo [400] ? ' },
  en: { title: "Solving Schrodinger's equation by Numerov's method -variable step",
        firstQuestion: 'number of grid points to compute [400] ? ' },
};

let server, browser, page, origin, scratch;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'numerov-web-language-'));
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(path.join(scratch, 'profile'));
  page = await browser.newPage();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const waiting = () => page.waitForFunction(
  () => globalThis.numerovWaitsForKey && globalThis.numerovWaitsForKey(), { timeout: 60000 });
async function screenRows() {
  const pixels = await page.evaluate(() =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data));
  return Array.from({ length: 25 }, (_, row) => rowText(pixels, row));
}
// The screen shows the first question in `language`, with `typed` after it,
// and nothing of the other language's.
async function assertFirstScreen(language, typed = '') {
  await waiting();
  // The first question and the cursor after it are drawn before the wait.
  const rows = await screenRows();
  const { title, firstQuestion } = languages[language];
  const other = languages[language === 'es' ? 'en' : 'es'];
  assert.ok(rows.some((row) => row.includes(title)), `the ${language} title:\n${rows.join('\n')}`);
  const row = rows.find((r) => r.startsWith(firstQuestion));
  assert.ok(row !== undefined, `"${firstQuestion}" is on the screen:\n${rows.join('\n')}`);
  assert.equal(row.slice(firstQuestion.length).replace(/[\u2588\u0000 ]+$/, ''), typed);
  assert.ok(!rows.some((r) => r.includes(other.firstQuestion) || r.includes(other.title)),
    `nothing in the other language:\n${rows.join('\n')}`);
}
const chosen = () => page.evaluate(() => document.getElementById('language-choice').value);
const query = () => page.evaluate(() => location.search);
const activeId = () => page.evaluate(() => document.activeElement && document.activeElement.id);

test('the default page is in Spanish, and so is an address naming no language of the dialogue', async () => {
  for (const search of ['', '?lang=fr', '?lang=EN', '?lang=']) {
    await page.goto(`${origin}/${search}`, { waitUntil: 'load' });
    await assertFirstScreen('es');
    assert.equal(await chosen(), 'es', search);
  }
});

test('?lang=en shows the English first screen, and the choice says English', async () => {
  await page.goto(`${origin}/?lang=en`, { waitUntil: 'load' });
  await assertFirstScreen('en');
  assert.equal(await chosen(), 'en');
  assert.equal(await activeId(), 'screen', 'the screen has the keys from the start');
  await page.keyboard.type('37');
  await assertFirstScreen('en', '37');
});

test('choosing Spanish starts afresh in Spanish and leaves the address without lang', async () => {
  // Typed in the English run: gone with it.
  await page.select('#language-choice', 'es');
  await assertFirstScreen('es');
  assert.equal(await query(), '');
  // A click gives the screen its keys, and only the new run takes them.
  await page.click('#screen');
  await page.keyboard.type('5');
  await assertFirstScreen('es', '5');
  // Back to English: the address says so, and a reload stays English.
  await page.select('#language-choice', 'en');
  await assertFirstScreen('en');
  assert.equal(await query(), '?lang=en');
  await page.reload({ waitUntil: 'load' });
  await assertFirstScreen('en');
  assert.equal(await chosen(), 'en');
});

test('the choice is reached and changed from the keyboard, and its keys are not the screen\'s', async () => {
  await page.goto(`${origin}/`, { waitUntil: 'load' });
  await assertFirstScreen('es');
  // From the screen: the picture button, then the language.
  await page.keyboard.press('Tab');
  assert.equal(await activeId(), 'save-picture');
  await page.keyboard.press('Tab');
  assert.equal(await activeId(), 'language-choice');
  const label = await page.evaluate(() => document.getElementById('language-choice').labels[0].textContent);
  assert.match(label, /Language/);
  await page.keyboard.press('ArrowDown');
  assert.equal(await chosen(), 'en');
  await assertFirstScreen('en');
  assert.equal(await query(), '?lang=en');
  await page.keyboard.press('ArrowUp');
  assert.equal(await chosen(), 'es');
  await assertFirstScreen('es');
  await page.keyboard.type('7');
  await assertFirstScreen('es');
  // Back to the screen: what it takes reaches the program again.
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await activeId(), 'screen');
  await page.keyboard.type('9');
  await assertFirstScreen('es', '9');
});

test('after the end, a choice starts the dialogue again in it', async () => {
  await page.goto(`${origin}/`, { waitUntil: 'load' });
  await assertFirstScreen('es');
  // Ctrl+C breaks; a key ends the program.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await waiting();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 60000 });
  await page.select('#language-choice', 'en');
  await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 60000 });
  await assertFirstScreen('en');
  assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), true);
});

// The guide beside the screen as the reader sees it: which of its sections
// show, and the questions they quote.
const shownGuide = () => page.evaluate(() => {
  const shown = (element) => element.getClientRects().length > 0;
  return [...document.querySelectorAll('#gloss section')].filter(shown).map((section) => ({
    lang: section.lang,
    prompts: [...section.querySelectorAll('code.prompt')].filter(shown).map((code) => code.textContent),
    quoted: [...section.querySelectorAll('[data-dialogue]')].filter(shown).map((element) => element.dataset.dialogue),
  }));
});

test('the guide follows the language: the English dialogue beside the English guide quoting its questions', async () => {
  for (const [address, language] of [['/?lang=en', 'en'], ['/', 'es']]) {
    await page.goto(`${origin}${address}`, { waitUntil: 'load' });
    await assertFirstScreen(language);
    const guide = await shownGuide();
    assert.deepEqual(guide.map((section) => section.lang), language === 'en' ? ['en'] : ['en', 'es'],
      `the guide's sections shown with ${address}`);
    for (const section of guide) {
      // Every question of the dialogue once, the first as the screen shows it.
      assert.equal(section.prompts.length, 16, `${section.lang}: ${section.prompts.join(' | ')}`);
      assert.equal(section.prompts[0], languages[language].firstQuestion);
      assert.ok(section.quoted.every((quoted) => quoted === language), `${section.lang}: ${section.quoted}`);
    }
    assert.ok(!guide.some((section) => section.prompts.some((prompt) =>
      prompt.startsWith(languages[language === 'en' ? 'es' : 'en'].firstQuestion))));
  }
  // A choice under the screen changes the guide with the dialogue.
  await page.select('#language-choice', 'en');
  await assertFirstScreen('en');
  assert.deepEqual((await shownGuide()).map((section) => section.lang), ['en']);
  assert.equal((await shownGuide())[0].prompts.at(-1), 'name of the file to save the wave function into: [no file]? ');
});
