// The page's key table (web/keys.js): what each key-down means, against the
// desktop window's keys as the README lists them, less the browser's own
// shortcuts, which must reach the browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
await import(path.join(here, '../../web/keys.js'));
const { kind, meaningOfKeyDown, keysOfText, firstLine } = globalThis.NumerovKeys;

const key = (k) => ({ action: 'key', code: (k << 24) >>> 0 });
const type = { action: 'type' };
const none = { action: 'none' };

const cases = [
  // event                                               meaning
  [{ key: 'Enter', code: 'Enter' },                       key(kind.Enter)],
  [{ key: 'Enter', code: 'NumpadEnter' },                 key(kind.Enter)],
  [{ key: 'Backspace', code: 'Backspace' },               key(kind.Backspace)],
  [{ key: 'Delete', code: 'Delete' },                     key(kind.Delete)],
  [{ key: 'Delete', code: 'NumpadDecimal' },              key(kind.Delete)],   // keypad without Num Lock
  [{ key: 'ArrowLeft', code: 'ArrowLeft' },               key(kind.Left)],
  [{ key: 'ArrowRight', code: 'Numpad6' },                key(kind.Right)],
  [{ key: 'Home', code: 'Home' },                         key(kind.Home)],
  [{ key: 'End', code: 'End' },                           key(kind.End)],
  [{ key: 'Escape', code: 'Escape' },                     key(kind.Escape)],
  [{ key: 'Insert', code: 'Insert' },                     key(kind.Insert)],
  [{ key: 'c', code: 'KeyC', ctrlKey: true },             key(kind.CtrlC)],
  [{ key: 'C', code: 'KeyC', ctrlKey: true },             key(kind.CtrlC)],    // with Caps Lock
  [{ key: 'с', code: 'KeyC', ctrlKey: true },             key(kind.CtrlC)],    // a Cyrillic layout
  [{ key: 'Pause', code: 'Pause', ctrlKey: true },        key(kind.CtrlBreak)],
  [{ key: 'Cancel', code: 'Pause', ctrlKey: true },       key(kind.CtrlBreak)], // Windows' Ctrl+Break
  [{ key: 'Pause', code: 'Pause' },                       key(kind.Function)],
  [{ key: 'ArrowUp', code: 'ArrowUp' },                   key(kind.Function)],
  [{ key: 'PageDown', code: 'PageDown' },                 key(kind.Function)],
  [{ key: 'Clear', code: 'Numpad5' },                     key(kind.Function)],
  [{ key: 'a', code: 'KeyA' },                            type],
  [{ key: 'A', code: 'KeyA', shiftKey: true },            type],
  [{ key: ' ', code: 'Space' },                           type],
  [{ key: 'ñ', code: 'Semicolon' },                       type],
  [{ key: '@', code: 'Digit2', ctrlKey: true, altKey: true, altGraph: true }, type],  // AltGr
  [{ key: '5', code: 'Numpad5' },                         type],                // keypad with Num Lock
  [{ key: 'Dead', code: 'Quote' },                        none],                // the accent comes as text
  [{ key: 'Shift', code: 'ShiftLeft', shiftKey: true },   none],
  [{ key: 'Control', code: 'ControlLeft', ctrlKey: true }, none],
  [{ key: 'F12', code: 'F12' },                           none],                // the browser's; the page has a button
  [{ key: 'r', code: 'KeyR', metaKey: true },             none],                // Cmd+R reloads
  [{ key: 'c', code: 'KeyC', metaKey: true },             none],                // Cmd+C copies
  // The browser's own shortcuts, and focus moving on.
  [{ key: 'Tab', code: 'Tab' },                           none],
  [{ key: 'Tab', code: 'Tab', shiftKey: true },           none],
  [{ key: 'F1', code: 'F1' },                             none],
  [{ key: 'F5', code: 'F5' },                             none],
  [{ key: 'F11', code: 'F11' },                           none],
  [{ key: 'F24', code: 'F24' },                           none],
  [{ key: 'r', code: 'KeyR', ctrlKey: true },             none],
  [{ key: 'R', code: 'KeyR', ctrlKey: true, shiftKey: true }, none],
  [{ key: 'l', code: 'KeyL', ctrlKey: true },             none],
  [{ key: 'f', code: 'KeyF', ctrlKey: true },             none],
  [{ key: 'p', code: 'KeyP', ctrlKey: true },             none],
  [{ key: 'v', code: 'KeyV', ctrlKey: true },             none],                // the text comes as a paste event
  [{ key: 'V', code: 'KeyV', ctrlKey: true, shiftKey: true }, none],
  [{ key: 'a', code: 'KeyA', ctrlKey: true },             none],
  [{ key: '+', code: 'Equal', ctrlKey: true, shiftKey: true }, none],
  [{ key: '+', code: 'NumpadAdd', ctrlKey: true },        none],
  [{ key: '-', code: 'Minus', ctrlKey: true },            none],
  [{ key: '0', code: 'Digit0', ctrlKey: true },           none],
  [{ key: 'C', code: 'KeyC', ctrlKey: true, shiftKey: true }, none],            // the inspector
  [{ key: 'Enter', code: 'Enter', ctrlKey: true },        none],
  [{ key: 'ArrowLeft', code: 'ArrowLeft', ctrlKey: true }, none],
  [{ key: 'ArrowLeft', code: 'ArrowLeft', altKey: true },  none],               // back in history
  [{ key: 'x', code: 'KeyX', altKey: true },              none],
  [{ key: 'BrowserBack', code: 'BrowserBack' },           none],
  [{ key: 'AudioVolumeUp', code: 'AudioVolumeUp' },       none],
  [{ key: 'ContextMenu', code: 'ContextMenu' },           none],
  [{ key: 'Enter', code: 'Enter', altKey: true },         { action: 'fullscreen' }],
];

for (const [event, meaning] of cases) {
  test(`key-down ${JSON.stringify(event)}`, () => {
    assert.deepEqual(meaningOfKeyDown(event), meaning);
  });
}

const lines = [
  // clipboard text         its first line
  ['1.5',                   '1.5'],
  ['-0.125\n30\n',          '-0.125'],
  ['-0.125\r\n30',          '-0.125'],
  ['psi.txt\rmore',         'psi.txt'],
  ['\nsecond',              ''],
  ['',                      ''],
  ['  a b  ',               '  a b  '],
];
for (const [text, line] of lines) {
  test(`the first line of ${JSON.stringify(text)}`, () => assert.equal(firstLine(text), line));
}

test('typed text is one character key per code point', () => {
  assert.deepEqual(keysOfText('aé€😀'), [0x61, 0xE9, 0x20AC, 0x1F600]);
});

test('pasted text carries the pasted mark, clear of every code point', () => {
  assert.deepEqual(keysOfText('a\u{10FFFF}', true), [0x800061, 0x800000 + 0x10FFFF]);
});
