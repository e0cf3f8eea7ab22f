// The page at ADDRESS (http:// or file://) in headless Chromium, as the
// README's reader opens it: the dialogue starts and asks its first question.
// usage: node page_opens.mjs ADDRESS
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, rowText } from '../web/page_support.mjs';

const address = process.argv[2];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'numerov-readme-page-'));
const browser = await launchChromium(profile);
try {
  const page = await browser.newPage();
  await page.goto(address);
  await page.waitForFunction(() => globalThis.numerovWaitsForKey && globalThis.numerovWaitsForKey(),
    { timeout: 60000 });
  const pixels = await page.evaluate(() =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data));
  const rows = Array.from({ length: 25 }, (_, row) => rowText(pixels, row));
  if (!rows.some((row) => row.startsWith('numero de puntos para el calculo [400] ? '))) {
    console.error(`no first question on the screen:\n${rows.join('\n')}`);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
