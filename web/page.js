// The page around numerov: starts the program (numerov.js), hands it the
// keys typed on its screen, draws the screen it sends on the canvas, plays
// the beep, offers the results file and the picture for download, shows
// the end of the run, and starts the dialogue afresh in the language chosen.
(function () {
  'use strict';
  const { meaningOfKeyDown, keysOfText, firstLine } = globalThis.NumerovKeys;
  const width = 640;
  const height = 200;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  const keyboard = document.getElementById('keyboard');
  const frame = document.getElementById('frame');
  const status = document.getElementById('status');
  const downloads = document.getElementById('downloads');
  const ended = document.getElementById('ended');
  const endedStatus = document.getElementById('ended-status');
  const focusHint = document.getElementById('focus-hint');
  const languageChoice = document.getElementById('language-choice');

  // The keys typed and not yet taken, and the program's wait for one.
  let keys = [];
  let wake = null;
  let running = false;
  // The run the page serves; an earlier one, left behind when the language
  // changes, is answered no more (its waits never end, its screens are not
  // shown).
  let currentRun = 0;

  function queueKeys(codes) {
    if (!running) return;
    keys.push(...codes);
    if (wake) wake();
  }

  function setStatus(text) { status.textContent = text; }

  // --- The picture: the largest 4:3 box that fits, whole device pixels wide.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const around = getComputedStyle(frame.parentElement);
    const room = frame.parentElement.clientWidth - parseFloat(around.paddingLeft) - parseFloat(around.paddingRight);
    const roomHeight = Math.max(150, window.innerHeight - 24);
    let w = Math.min(room, roomHeight * 4 / 3);
    w = Math.max(1, Math.floor(w * ratio / 4) * 4) / ratio;
    canvas.style.width = w + 'px';
    canvas.style.height = (w * 3 / 4) + 'px';
  }
  let ratioQuery = null;
  function watchPixelRatio() {
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatioChange);
    ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratioQuery.addEventListener('change', onRatioChange);
  }
  function onRatioChange() { layout(); watchPixelRatio(); }
  window.addEventListener('resize', layout);
  watchPixelRatio();
  layout();

  // --- Sound: the window's beep, a square wave of 800 Hz for 0.15 s.
  let audio = null;
  function wakeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) audio = new Context();
    if (audio.state === 'suspended') audio.resume();
  }
  function beep() {
    if (!audio || audio.state !== 'running') return;
    const start = audio.currentTime;
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    level.gain.setValueAtTime(0, start);
    level.gain.linearRampToValueAtTime(0.18, start + 0.005);
    level.gain.setValueAtTime(0.18, start + 0.145);
    level.gain.linearRampToValueAtTime(0, start + 0.15);
    tone.connect(level).connect(audio.destination);
    tone.start(start);
    tone.stop(start + 0.15);
  }

  // --- Keys: the screen takes them while it has focus, the canvas itself or,
  // after a touch, the text field over it that brings up a touch keyboard.
  // Everything else on the page, and the browser's own shortcuts, keep theirs.
  const hasKeys = (element) => element === canvas || element === keyboard;
  function focusScreen(touch = false) {
    const target = touch ? keyboard : canvas;
    if (document.activeElement !== target) target.focus({ preventScroll: true });
  }
  function showWhereKeysGo() {
    const screenFocused = hasKeys(document.activeElement);
    frame.classList.toggle('has-keys', screenFocused);
    focusHint.hidden = screenFocused || !running;
  }
  function onKeyDown(event) {
    wakeAudio();
    const meaning = meaningOfKeyDown({
      key: event.key, code: event.code, ctrlKey: event.ctrlKey, altKey: event.altKey,
      shiftKey: event.shiftKey, metaKey: event.metaKey,
      altGraph: event.getModifierState && event.getModifierState('AltGraph'),
    });
    if (!running) return;
    switch (meaning.action) {
      case 'key':
        event.preventDefault();
        queueKeys([meaning.code]);
        break;
      case 'type':
        // On the canvas the key names its character (after a dead key, the
        // accented one); in the text field the character comes with the
        // beforeinput event, from an input method too.
        if (event.target === canvas) {
          event.preventDefault();
          queueKeys(keysOfText(event.key));
        }
        break;
      case 'fullscreen':
        event.preventDefault();
        if (document.fullscreenElement) document.exitFullscreen();
        else frame.requestFullscreen && frame.requestFullscreen();
        break;
      default:
        break;
    }
  }
  // The clipboard's first line, typed key by key into the answer; its line
  // end is no Enter. Pasted keys do not answer a wait for any key.
  function onPaste(event) {
    event.preventDefault();
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    queueKeys(keysOfText(firstLine(text), true));
  }
  for (const element of [canvas, keyboard]) {
    element.addEventListener('keydown', onKeyDown);
    element.addEventListener('paste', onPaste);
    element.addEventListener('focus', showWhereKeysGo);
    element.addEventListener('blur', showWhereKeysGo);
  }
  keyboard.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if ((event.inputType === 'insertText' || event.inputType === 'insertReplacementText') && event.data) {
      queueKeys(keysOfText(event.data));
    }
  });
  // Composed text (an input method) cannot be cancelled: it is taken at the end.
  keyboard.addEventListener('compositionend', (event) => {
    if (event.data) queueKeys(keysOfText(event.data));
    keyboard.value = '';
  });
  frame.addEventListener('pointerdown', (event) => {
    wakeAudio();
    if (!running) return;
    const touch = event.pointerType === 'touch' || event.pointerType === 'pen';
    setTimeout(() => focusScreen(touch), 0);
  });

  // --- Downloads.
  function offer(blob, name, label) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.textContent = label;
    const item = document.createElement('li');
    item.appendChild(link);
    downloads.appendChild(item);
    return link;
  }

  function pictureName() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `numerov-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
  }

  // The screen at 4:3, 640 x 480: each picture pixel shows the screen pixel
  // under its centre, as the window's picture does.
  function savePicture() {
    const source = context.getImageData(0, 0, width, height).data;
    const out = document.createElement('canvas');
    out.width = 640;
    out.height = 480;
    const outContext = out.getContext('2d');
    const picture = outContext.createImageData(out.width, out.height);
    for (let y = 0; y < out.height; ++y) {
      const sy = Math.floor((y + 0.5) * height / out.height);
      for (let x = 0; x < out.width; ++x) {
        const sx = Math.floor((x + 0.5) * width / out.width);
        const from = 4 * (sy * width + sx);
        const to = 4 * (y * out.width + x);
        picture.data.set(source.subarray(from, from + 4), to);
      }
    }
    outContext.putImageData(picture, 0, 0);
    out.toBlob((blob) => {
      const name = pictureName();
      offer(blob, name, name).click();
    }, 'image/png');
  }
  // A click with the mouse gives the keys back to the screen; pressed from
  // the keyboard, the button keeps the focus it was given.
  document.getElementById('save-picture').addEventListener('click', (event) => {
    savePicture();
    if (event.detail > 0 && running) focusScreen();
  });

  // --- What the program asks of the page (src/consoles/web/), for one run.
  const pageFor = (run) => ({
    takeKey() { return run === currentRun && keys.length ? keys.shift() : -1; },
    dropKeys() { if (run === currentRun) keys = []; },
    waitForKey(timeoutMs) {
      if (run !== currentRun) return new Promise(() => {});
      return new Promise((resolve) => {
        const timer = setTimeout(() => { wake = null; resolve(); }, timeoutMs);
        wake = () => { wake = null; clearTimeout(timer); resolve(); };
      });
    },
    show(pixels, palette) {
      if (run !== currentRun) return;
      const data = image.data;
      for (let i = 0, j = 0; i < pixels.length; ++i, j += 4) {
        const c = 3 * pixels[i];
        data[j] = palette[c];
        data[j + 1] = palette[c + 1];
        data[j + 2] = palette[c + 2];
        data[j + 3] = 255;
      }
      context.putImageData(image, 0, 0);
    },
    beep() { if (run === currentRun) beep(); },
    plotFinished(kind, calculation, zoom) {
      if (run !== currentRun) return;
      canvas.dispatchEvent(new CustomEvent('numerov-plot', { detail: { kind, calculation, zoom } }));
    },
    fileWritten(path, bytes) {
      if (run !== currentRun) return;
      const name = path.split('/').pop();
      offer(new Blob([bytes], { type: 'application/octet-stream' }), name,
        `${name} (${bytes.length} bytes)`).id = 'results-' + downloads.children.length;
    },
    acknowledgementAwaited(awaited) {
      if (run !== currentRun) return;
      setStatus(awaited ? 'Pulse una tecla para terminar · press a key to end' : '');
    },
    programEnded(exitStatus) { if (run === currentRun) finish(exitStatus); },
  });

  function finish(exitStatus, why) {
    if (!running) return;
    running = false;
    keys = [];
    if (wake) wake();
    setStatus('');
    endedStatus.textContent = why ? why : `exit status ${exitStatus}`;
    ended.hidden = false;
    document.body.dataset.state = 'ended';
    document.body.dataset.exitStatus = String(exitStatus);
    showWhereKeysGo();
    document.getElementById('start-again').focus();
  }

  // Why the program could not start, in plain words.
  function notStarted(error) {
    const fromDisk = location.protocol === 'file:';
    finish(-1, fromDisk
      ? 'El programa no pudo arrancar desde el disco: sirva la carpeta de la página, por ejemplo con ' +
        '«python3 -m http.server --directory build-web/site 8000», y abra http://localhost:8000/ · ' +
        'The program could not start from the disk: serve the page\'s folder, for example with ' +
        '"python3 -m http.server --directory build-web/site 8000", and open http://localhost:8000/ ' +
        `(${error})`
      : `El programa no pudo arrancar · The program could not start (${error})`);
  }

  // --- The dialogue's language: Spanish unless the address asks for English
  // (?lang=en, a link a teacher can hand out). A choice starts the dialogue
  // afresh in it and goes into the address; the focus stays on the choice,
  // so that the keyboard can go on from there.
  const languageInAddress = () => (new URLSearchParams(location.search).get('lang') === 'en' ? 'en' : 'es');
  let language = languageInAddress();
  languageChoice.value = language;
  languageChoice.addEventListener('change', () => {
    language = languageChoice.value === 'en' ? 'en' : 'es';
    const address = new URL(location.href);
    if (language === 'en') address.searchParams.set('lang', 'en');
    else address.searchParams.delete('lang');
    try { history.replaceState(history.state, '', address); } catch { /* an address the browser keeps */ }
    start({ keepFocus: true });
  });

  function start({ keepFocus = false } = {}) {
    const run = ++currentRun;
    if (wake) wake();
    wake = null;
    keys = [];
    setStatus('');
    ended.hidden = true;
    running = true;
    document.body.dataset.state = 'running';
    // The guide quotes the questions in the dialogue's language (numerov.css).
    document.body.dataset.dialogue = language;
    delete document.body.dataset.exitStatus;
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    if (!keepFocus) focusScreen();
    showWhereKeysGo();
    try {
      globalThis.createNumerov({
        page: pageFor(run),
        // The program reads NUMEROV_LANG when it starts.
        preRun: [(module) => { module.ENV.NUMEROV_LANG = language; }],
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: (what) => { if (run === currentRun) finish(-1, `the program stopped: ${what}`); },
      }).catch((error) => { if (run === currentRun) notStarted(error); });
    } catch (error) {
      notStarted(error);  // numerov.js did not load
    }
  }
  document.getElementById('start-again').addEventListener('click', () => start());
  // True while the program waits for a key and has taken every key typed
  // (for the browser tests, which type as a person would: after the prompt).
  globalThis.numerovWaitsForKey = () => running && keys.length === 0 && wake !== null;
  start();
})();
