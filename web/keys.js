// What a key pressed on the page means to numerov: the same keys as the
// desktop window's. A key-down either is a program key (queued at once, the
// browser's own action prevented), or types a character (the text arrives
// with the `beforeinput` event that follows, composed accents included), or
// is the page's own (Alt+Enter: full screen), or is left to the browser
// (a modifier alone, F12, Cmd/Win shortcuts).
//
// A queued key is kind << 24 | value, as src/platform/web/web_console.h reads it.
(function () {
  'use strict';
  const kind = Object.freeze({
    Character: 0, Enter: 1, Backspace: 2, Delete: 3, Left: 4, Right: 5, Home: 6, End: 7,
    Escape: 8, Insert: 9, CtrlC: 10, CtrlBreak: 11, Function: 12, Unmappable: 13,
  });
  const keyCode = (k, value = 0) => ((k << 24) | value) >>> 0;

  const editingKeys = {
    Enter: kind.Enter, Backspace: kind.Backspace, Delete: kind.Delete, ArrowLeft: kind.Left,
    ArrowRight: kind.Right, Home: kind.Home, End: kind.End, Escape: kind.Escape, Insert: kind.Insert,
  };
  // Keys that neither type nor reach the program on their own.
  const leftToBrowser = new Set([
    'Control', 'Shift', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock', 'ScrollLock',
    'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock', 'Dead', 'Process', 'Compose',
    'Unidentified', 'F12',
  ]);

  const isOneCharacter = (text) => typeof text === 'string' && [...text].length === 1;

  // `event`: key, code, ctrlKey, altKey, metaKey, and altGraph (the AltGr
  // state, which some systems also report as Ctrl+Alt). Returns
  // { action: 'key', code } | { action: 'type' } | { action: 'fullscreen' } | { action: 'none' }.
  function meaningOfKeyDown(event) {
    const altGraph = !!event.altGraph;
    const ctrl = !!event.ctrlKey && !altGraph;
    const alt = !!event.altKey && !altGraph;
    const key = event.key;
    if (leftToBrowser.has(key)) return { action: 'none' };
    if (event.metaKey) return { action: 'none' };
    if (alt && key === 'Enter') return { action: 'fullscreen' };
    if (ctrl && !alt && (key === 'c' || key === 'C' || event.code === 'KeyC')) {
      return { action: 'key', code: keyCode(kind.CtrlC) };
    }
    // Ctrl+Break: Windows reports it as "Cancel", others as Ctrl+Pause.
    if (key === 'Cancel' || (ctrl && (key === 'Pause' || event.code === 'Pause'))) {
      return { action: 'key', code: keyCode(kind.CtrlBreak) };
    }
    if (Object.hasOwn(editingKeys, key)) return { action: 'key', code: keyCode(editingKeys[key]) };
    if (isOneCharacter(key) && key !== '\x7f' && key.codePointAt(0) >= 32) {
      return ctrl || alt ? { action: 'key', code: keyCode(kind.Function) } : { action: 'type' };
    }
    // Function keys, Up, Down, Page Up, Tab and the rest without a character.
    return { action: 'key', code: keyCode(kind.Function) };
  }

  // The keys of typed text: one character each, in order.
  function keysOfText(text) {
    return [...text].map((c) => keyCode(kind.Character, c.codePointAt(0)));
  }

  globalThis.NumerovKeys = Object.freeze({ kind, keyCode, meaningOfKeyDown, keysOfText });
})();
