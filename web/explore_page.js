// The explore view on the page, beside the dialogue: the switch between the
// two, the view's canvas with its keys (only while it has focus), pointer and
// wheel, the language, and the address that keeps the view's parameters
// (?explore&kind=1&L=0&energy=-0.45...), so that a link hands out an
// exercise. The view itself is the WebAssembly model's (numerov-explore.js):
// this script hands it the keys and draws the description it returns.
(function () {
  'use strict';
  const { draw } = globalThis.NumerovExploreCanvas;

  const toggle = document.getElementById('explore-switch');
  const panel = document.getElementById('explore');
  const canvas = document.getElementById('explore-view');
  const link = document.getElementById('explore-link');
  const languageChoice = document.getElementById('language-choice');
  const dialogueScreen = document.getElementById('screen');
  const downloads = document.getElementById('downloads');

  let model = null;        // the WebAssembly module, once loaded
  let loading = null;
  let shown = false;
  let frameText = '';      // the frame last drawn, as the model wrote it
  let description = null;  // and parsed
  let homing = false;

  const call = (name, returns, types, values) => model.ccall(name, returns, types, values);
  const language = () => (languageChoice.value === 'en' ? 'en' : 'es');

  // The frame's size in CSS pixels: the column's width, at most 1100, 16:10.
  function frameSize() {
    const room = Math.max(320, Math.min(1100, panel.parentElement.clientWidth - 24));
    return { width: Math.floor(room), height: Math.floor(room * 10 / 16) };
  }

  function redraw() {
    if (!model || !shown) return;
    const { width, height } = frameSize();
    frameText = call('numerov_explore_frame', 'string', ['number', 'number'], [width, height]);
    description = JSON.parse(frameText);
    const ratio = window.devicePixelRatio || 1;
    draw(canvas, description, ratio);
    canvas.style.width = `${description.width}px`;
    canvas.style.height = `${description.height}px`;
    showAddress();
  }

  // The address of this view: the page with ?explore and the parameters
  // (and lang=en where chosen), kept in the address bar and in the link.
  function viewAddress() {
    const address = new URL(location.href);
    address.search = '';
    let query = 'explore&' + call('numerov_explore_parameters', 'string', [], []);
    if (language() === 'en') query += '&lang=en';
    address.search = '?' + query;
    return address;
  }
  function showAddress() {
    const address = viewAddress();
    link.href = address.href;
    try { history.replaceState(history.state, '', address); } catch { /* an address the browser keeps */ }
  }
  function dialogueAddress() {
    const address = new URL(location.href);
    address.search = language() === 'en' ? '?lang=en' : '';
    try { history.replaceState(history.state, '', address); } catch { /* as above */ }
  }

  function load() {
    if (!loading) {
      loading = globalThis.createNumerovExplore({ print: (t) => console.log(t), printErr: (t) => console.error(t) })
        .then((module) => { model = module; });
    }
    return loading;
  }

  // The address's parameters, one "name=value" a line, for the model to read.
  function addressParameters() {
    const lines = [];
    for (const [name, value] of new URLSearchParams(location.search)) lines.push(`${name}=${value}`);
    return lines.join('\n');
  }

  // Shows the view: the first time (or from the address) opened afresh
  // with the address's parameters, later as it was left.
  let opened = false;
  async function show({ fromAddress = false } = {}) {
    await load();
    if (fromAddress || !opened) {
      const refusals = call('numerov_explore_open', 'string', ['string', 'string'],
        [fromAddress ? addressParameters() : '', language()]);
      if (refusals) console.warn('explore: ' + refusals.trim());
      opened = true;
    }
    shown = true;
    document.body.dataset.view = 'explore';
    panel.hidden = false;
    toggle.setAttribute('aria-pressed', 'true');
    redraw();
    canvas.focus({ preventScroll: true });
  }
  function showDialogue() {
    shown = false;
    homing = false;
    document.body.dataset.view = 'dialogue';
    panel.hidden = true;
    toggle.setAttribute('aria-pressed', 'false');
    dialogueAddress();
    dialogueScreen.focus({ preventScroll: true });
  }
  toggle.addEventListener('click', () => (shown ? showDialogue() : show()));

  // --- Saving: what the key asked for, offered as a download.
  function offer(blob, name) {
    const anchor = document.createElement('a');
    anchor.href = URL.createObjectURL(blob);
    anchor.download = name;
    anchor.textContent = name;
    const item = document.createElement('li');
    item.appendChild(anchor);
    downloads.appendChild(item);
    anchor.click();
    call('numerov_explore_saved', null, ['string', 'number'], [name, 1]);
  }
  function fileName(extension) {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `numerov-explore-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.${extension}`;
  }
  function save(what) {
    const { width, height } = frameSize();
    if (what === 1) {
      const name = fileName('txt');
      const at = call('numerov_explore_results', 'number', ['string'], [name]);
      const size = call('numerov_explore_results_size', 'number', [], []);
      if (at) offer(new Blob([model.HEAPU8.slice(at, at + size)], { type: 'text/plain' }), name);
    } else if (what === 2) {
      const name = fileName('png');
      canvas.toBlob((blob) => { offer(blob, name); redraw(); }, 'image/png');
    } else if (what === 3) {
      const svg = call('numerov_explore_svg', 'string', ['number', 'number'], [width, height]);
      offer(new Blob([svg], { type: 'image/svg+xml' }), fileName('svg'));
    } else if (what === 4) {
      call('numerov_explore_saved', null, ['string', 'number'],
        ['PDF: numerov --explore --export FILE.pdf (p: PNG, v: SVG)', 0]);
    }
  }

  // --- Homing: one trial a frame, so that each step shows.
  function homeOn() {
    if (!homing || !shown) { homing = false; return; }
    const goesOn = call('numerov_explore_homing_step', 'number', [], []) === 1;
    redraw();
    if (goesOn) setTimeout(homeOn, 60);
    else homing = false;
  }

  // --- Keys, while the view has focus; Ctrl, Alt and Meta stay the browser's.
  canvas.addEventListener('keydown', (event) => {
    if (!model || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    const answer = call('numerov_explore_key', 'number', ['string', 'number'], [event.key, event.shiftKey ? 1 : 0]);
    if (answer < 0) return;
    event.preventDefault();
    if (answer & 8) { showDialogue(); return; }
    redraw();
    // The PNG is the frame as it stands; the message line then says what was saved.
    if (answer & 7) {
      save(answer & 7);
      if ((answer & 7) !== 2) redraw();
    }
    if ((answer & 16) && !homing) {
      homing = true;
      setTimeout(homeOn, 60);
    }
  });

  // --- The pointer on the ladder sets the energy; the wheel zooms on the origin.
  function point(event) {
    if (!model || !shown) return;
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * description.width / box.width;
    const y = (event.clientY - box.top) * description.height / box.height;
    if (call('numerov_explore_point', 'number', ['number', 'number', 'number', 'number'],
      [x, y, description.width, description.height])) redraw();
  }
  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    point(event);
  });
  canvas.addEventListener('pointermove', (event) => { if (event.buttons & 1) point(event); });
  canvas.addEventListener('wheel', (event) => {
    if (!model || !shown || event.deltaY === 0) return;
    event.preventDefault();
    call('numerov_explore_zoom', null, ['number'], [event.deltaY < 0 ? 1 : 0]);
    redraw();
  }, { passive: false });

  languageChoice.addEventListener('change', () => {
    if (!model) return;
    call('numerov_explore_language', null, ['string'], [language()]);
    if (shown) redraw();
  });
  window.addEventListener('resize', redraw);

  // For the tests: the frame last drawn, and the parameters of the view.
  globalThis.numerovExplore = {
    description: () => description,
    frameText: () => frameText,
    parameters: () => (model ? call('numerov_explore_parameters', 'string', [], []) : null),
    ready: () => model !== null && shown,
    homing: () => homing,
  };

  if (new URLSearchParams(location.search).has('explore')) show({ fromAddress: true });
})();
