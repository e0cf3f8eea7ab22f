// What a key pressed on the page's screen means to numerov: the window's
// keys, less the browser's own. A key-down either is a program key (queued
// at once, the browser's own action prevented), or types a character, or is
// the page's own (Alt+Enter: full screen), or is left to the browser: a
// modifier alone, Tab (focus leaves the screen), the function keys (F5
// reloads, F11 is full screen, F12 the tools), and every Ctrl, Alt and Meta
// combination but Ctrl+C and Ctrl+Break (Ctrl+R, Ctrl+L, Ctrl+plus, Ctrl+V,
// whose text comes with the paste event, Alt+Left...).
//
// A queued key is kind << 24 | value, as src/consoles/web/web_console.h reads
// it; a pasted character also carries the pasted mark, 1 << 23.
(function () {
  'use strict';
  const kind = Object.freeze({
    Character: 0, Enter: 1, Backspace: 2, Delete: 3, Left: 4, Right: 5, Home: 6, End: 7,
    Escape: 8, Insert: 9, CtrlC: 10, CtrlBreak: 11, Function: 12, Unmappable: 13,
  });
  const keyCode = (k, value = 0) => ((k << 24) | value) >>> 0;
  const pastedMark = 1 << 23;

  const editingKeys = {
    Enter: kind.Enter, Backspace: kind.Backspace, Delete: kind.Delete, ArrowLeft: kind.Left,
    ArrowRight: kind.Right, Home: kind.Home, End: kind.End, Escape: kind.Escape, Insert: kind.Insert,
  };
  // Keys that neither type nor reach the program on their own.
  const leftToBrowser = new Set([
    'Control', 'Shift', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock', 'ScrollLock',
    'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock', 'Dead', 'Process', 'Compose',
    'Unidentified', 'Tab', 'ContextMenu', 'PrintScreen',
  ]);
  // F1 ... F24, and the keys of browsers and media players.
  const browsersKey = /^(F([1-9]|1[0-9]|2[0-4])|Browser.*|Audio.*|Media.*|Launch.*|Zoom.*)$/;

  const isOneCharacter = (text) => typeof text === 'string' && [...text].length === 1;

  // `event`: key, code, ctrlKey, altKey, metaKey, and altGraph (the AltGr
  // state, which some systems also report as Ctrl+Alt). Returns
  // { action: 'key', code } | { action: 'type' } | { action: 'fullscreen' } | { action: 'none' }.
  function meaningOfKeyDown(event) {
    const altGraph = !!event.altGraph;
    const ctrl = !!event.ctrlKey && !altGraph;
    const alt = !!event.altKey && !altGraph;
    const key = event.key;
    if (leftToBrowser.has(key) || browsersKey.test(key)) return { action: 'none' };
    if (event.metaKey) return { action: 'none' };
    if (alt && !ctrl && key === 'Enter') return { action: 'fullscreen' };
    // Ctrl+Shift+C is the browser's (its inspector), as it is the window's copy.
    if (ctrl && !alt && !event.shiftKey && (key === 'c' || key === 'C' || event.code === 'KeyC')) {
      return { action: 'key', code: keyCode(kind.CtrlC) };
    }
    // Ctrl+Break: Windows reports it as "Cancel", others as Ctrl+Pause.
    if (key === 'Cancel' || (ctrl && (key === 'Pause' || event.code === 'Pause'))) {
      return { action: 'key', code: keyCode(kind.CtrlBreak) };
    }
    if (ctrl || alt) return { action: 'none' };
    if (Object.hasOwn(editingKeys, key)) return { action: 'key', code: keyCode(editingKeys[key]) };
    if (isOneCharacter(key) && key !== '\x7f' && key.codePointAt(0) >= 32) return { action: 'type' };
    // Up, Down, Page Up, Pause and the rest without a character.
    return { action: 'key', code: keyCode(kind.Function) };
  }

  // The first line of pasted text (its line end is no Enter).
  function firstLine(text) {
    const end = text.search(/[\r\n]/);
    return end < 0 ? text : text.slice(0, end);
  }

  // The keys of typed or pasted text: one character each, in order.
  function keysOfText(text, pasted = false) {
    return [...text].map((c) => keyCode(kind.Character, c.codePointAt(0) | (pasted ? pastedMark : 0)));
  }

  globalThis.NumerovKeys = Object.freeze({ kind, keyCode, pastedMark, meaningOfKeyDown, keysOfText, firstLine });
})();
