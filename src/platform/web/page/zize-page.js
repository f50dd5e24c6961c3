// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the program: its 80 x 25 text screen (the program's standard output), the
// canvas that shows the picture in graphics mode, the keys typed anywhere on the page, the strip
// of the program's keys, the mouse and the gestures on a touch screen, and the page's states
// from loading to the program's end.
'use strict';

document.documentElement.classList.add('started');

const PAGE_WIDTH = 640;
const PAGE_HEIGHT = 350;
const COLUMNS = 80;
const ROWS = 25;
const TAB = 8;
// Below this the 80 columns are too small to read: long lines wrap instead.
const SMALLEST_FONT_PX = 11;

// A text screen as the program's console had: characters at a cursor, line breaks, tabs, and the
// terminal sequences that clear it and move the cursor.
class TextScreen {
  constructor(element, said) {
    this.element = element;
    this.said = said;
    this.decoder = new TextDecoder('utf-8');
    this.reset();
    this.escape = null;
    this.drawPending = false;
  }

  reset() {
    this.clear();
    this.cursorRow = 0;
    this.cursorColumn = 0;
  }

  clear() {
    this.cells = Array.from({length: ROWS}, () => new Array(COLUMNS).fill(' '));
  }

  write(byte) {
    if (this.escape !== null) {
      this.escapeByte(byte);
    } else if (byte === 0x1b) {
      this.escape = '';
    } else if (byte === 0x0a) {
      // Text written by the program ends its lines with a line feed alone; the console began
      // the next line at its start.
      this.cursorColumn = 0;
      this.lineFeed();
    } else if (byte === 0x0d) {
      this.cursorColumn = 0;
    } else if (byte === 0x09) {
      this.cursorColumn = Math.min(COLUMNS - 1, (Math.floor(this.cursorColumn / TAB) + 1) * TAB);
    } else if (byte === 0x08) {
      this.cursorColumn = Math.max(0, this.cursorColumn - 1);
    } else if (byte >= 0x20) {
      const text = this.decoder.decode(Uint8Array.of(byte), {stream: true});
      for (const c of text) this.put(c);
    }
    this.drawSoon();
  }

  // ESC [ parameters final-letter: H moves the cursor (to the top-left corner without
  // parameters), J clears the screen (2, or from the cursor on), K clears the rest of the line.
  escapeByte(byte) {
    const c = String.fromCharCode(byte);
    if (this.escape === '') {
      this.escape = c === '[' ? '[' : null;
      return;
    }
    if (byte < 0x40 || byte > 0x7e) {
      this.escape += c;
      return;
    }
    const numbers = this.escape.slice(1).split(';').map((n) => parseInt(n, 10));
    this.escape = null;
    if (c === 'H') {
      this.cursorRow = Math.min(ROWS - 1, Math.max(1, numbers[0] || 1) - 1);
      this.cursorColumn = Math.min(COLUMNS - 1, Math.max(1, numbers[1] || 1) - 1);
    } else if (c === 'J') {
      if (numbers[0] === 2) {
        this.clear();
      } else {
        this.cells[this.cursorRow].fill(' ', this.cursorColumn);
        for (let r = this.cursorRow + 1; r < ROWS; r++) this.cells[r].fill(' ');
      }
    } else if (c === 'K') {
      this.cells[this.cursorRow].fill(' ', this.cursorColumn);
    }
  }

  put(c) {
    this.cells[this.cursorRow][this.cursorColumn] = c;
    if (++this.cursorColumn === COLUMNS) {
      this.cursorColumn = 0;
      this.lineFeed();
    }
  }

  lineFeed() {
    if (++this.cursorRow === ROWS) {
      this.cells.shift();
      this.cells.push(new Array(COLUMNS).fill(' '));
      this.cursorRow = ROWS - 1;
    }
  }

  // The program writes a byte at a time; the screen is drawn once it gives the browser its turn.
  drawSoon() {
    if (this.drawPending) return;
    this.drawPending = true;
    queueMicrotask(() => {
      this.drawPending = false;
      this.draw();
    });
  }

  draw() {
    const lines = this.lines();
    const before = lines.slice(0, this.cursorRow).concat(
        lines[this.cursorRow].slice(0, this.cursorColumn)).join('\n');
    const cursor = document.createElement('span');
    cursor.className = 'cursor';
    cursor.textContent = lines[this.cursorRow][this.cursorColumn];
    const after = [lines[this.cursorRow].slice(this.cursorColumn + 1)].concat(
        lines.slice(this.cursorRow + 1)).join('\n');
    this.element.replaceChildren(before, cursor, after);
    const read = readable(lines);
    if (this.said.textContent !== read) this.said.textContent = read;
  }

  // The lines as they read on screen.
  lines() {
    return this.cells.map((row) => row.join(''));
  }
}

// Lines as a screen reader should say them: without the blanks that only place them, and with
// letters spaced out ("R U V A") as one word.
function readable(lines) {
  return lines.map((line) => line.trim().replace(/\b(?:\w ){2,}\w\b/g, (word) => word.replace(/ /g, '')))
      .filter((line) => line !== '').join('\n');
}

// The CRC of a PNG chunk's type and data.
const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The PNG file with a pHYs chunk, pixels per unit across and down, in place of any it had: put
// after the header, where the format wants it.
function withPixelShape(png, perUnitX, perUnitY) {
  const chunk = new Uint8Array(21);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, 9);
  chunk.set([0x70, 0x48, 0x59, 0x73], 4);  // "pHYs"
  view.setUint32(8, perUnitX);
  view.setUint32(12, perUnitY);
  chunk[16] = 0;  // the unit is unknown: only the shape is recorded
  view.setUint32(17, crc32(chunk.subarray(4, 17)));
  const parts = [png.subarray(0, 8)];
  const input = new DataView(png.buffer, png.byteOffset, png.byteLength);
  for (let at = 8; at < png.length;) {
    const length = input.getUint32(at);
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    const end = at + 12 + length;
    if (type !== 'pHYs') parts.push(png.subarray(at, end));
    if (type === 'IHDR') parts.push(chunk);
    at = end;
  }
  return new Blob(parts, {type: 'image/png'});
}

const screen = document.getElementById('screen');
const canvas = document.getElementById('picture');
const said = document.getElementById('said');
const textScreen = new TextScreen(document.getElementById('text'), said);
const hint = document.getElementById('hint');
const saveButton = document.getElementById('save');
const fullButton = document.getElementById('full');
const againButton = document.getElementById('again');
const status = document.getElementById('status');
const programFile = document.getElementById('program').getAttribute('href');

// What the hint line says in each of the page's states, with a keyboard and on a touch screen.
const HINTS = {
  loading: ['Loading…', 'Loading…'],
  text: ['Press any key twice (or F1) to start; F1 then lists the keys.',
         'Tap the screen to start; F1 Help lists the keys.'],
  picture: ['+ and − zoom, 2 4 6 8 pan, . resets, F1 lists the keys, ESC ends.',
            'Pinch zooms, a drag moves the picture; . Reset goes home, F1 Help lists the keys.'],
  ended: ['Enter or a tap starts again.', 'Enter or a tap starts again.'],
  failed: ['The program could not be loaded.', 'The program could not be loaded.'],
};

// --- the view as a link ---
// The page's address holds the key codes typed since the program started, as "#keys=" and the
// codes in decimal, dot-separated, a run of one code written once with its count ("43x300"), so
// that a reload or the link given to someone else comes back to the same view.
const LINK_PREFIX = '#keys=';
const LINK_LONGEST = 2000;      // characters of the address's keys
const LINK_MOST_CODES = 5000;   // codes a link may hand the program
const ESC_CODE = 27;            // ends the program: no view to come back to

class TypedKeys {
  constructor() {
    this.runs = [];  // [code, count]
  }

  add(codes) {
    for (const code of codes) {
      const last = this.runs[this.runs.length - 1];
      if (last && last[0] === code) last[1]++;
      else this.runs.push([code, 1]);
    }
  }

  text() {
    return this.runs.map(([code, count]) => (count > 1 ? `${code}x${count}` : `${code}`)).join('.');
  }
}

// The codes of a link's keys, or why they cannot be used.
function linkCodes(text) {
  if (text.length > LINK_LONGEST) return {why: 'it is too long'};
  if (text === '') return {codes: []};
  if (!/^\d{1,3}(?:x\d{1,4})?(?:\.\d{1,3}(?:x\d{1,4})?)*$/.test(text)) return {why: 'it is not written as this page writes its links'};
  const codes = [];
  for (const run of text.split('.')) {
    const [code, count = 1] = run.split('x').map(Number);
    if (code > 255 || code === ESC_CODE || count < 1) return {why: 'it holds keys the program does not take'};
    if (codes.length + count > LINK_MOST_CODES) return {why: 'it holds too many keys'};
    for (let i = 0; i < count; i++) codes.push(code);
  }
  return {codes};
}

// The page as the program sees it (Module.zizePage) and the state of the run.
const page = {
  state: 'loading',
  instance: null,
  running: false,
  canvas: 0,        // the program's handle of the canvas it draws for, while it is open
  framePending: false,  // whether the program showed a page not painted yet
  painted: false,    // whether the program has shown a page yet
  cleared: true,     // whether the canvas lost what was painted on it
  context: null,
  savedNames: new Set(),  // the picture names taken on this visit, across runs
  keys: new TypedKeys(),  // the codes typed in this run

  typed(codes) {
    this.keys.add(codes);
    showAddressSoon();
  },

  write(fd, bytes) {
    for (const byte of bytes) {
      if (fd === 1) {
        textScreen.write(byte);
      } else if (byte !== 10) {
        this.errorLine += String.fromCharCode(byte);
      } else {
        status.textContent = this.errorLine;
        this.lastError = this.errorLine;
        console.warn(this.errorLine);
        this.errorLine = '';
      }
    }
  },

  openCanvas(handle) {
    this.context = canvas.getContext('2d', {alpha: false});
    if (!this.context) return false;
    this.canvas = handle;
    this.image = null;
    this.framePending = false;
    this.painted = false;
    this.cleared = true;
    canvas.hidden = false;
    textScreen.element.hidden = true;
    saveButton.disabled = false;
    setState('picture');
    fitCanvas();
    return true;
  },

  closeCanvas() {
    canvas.hidden = true;
    textScreen.element.hidden = false;
    saveButton.disabled = true;
    this.canvas = 0;
    this.framePending = false;
    if (this.running) setState('text');
  },

  // The program shows a page each time it waits for a key; only the newest of those is painted,
  // once per frame of the browser.
  showPicture() {
    if (this.framePending) return;
    this.framePending = true;
    requestAnimationFrame(() => {
      if (!this.framePending || !this.canvas) return;
      this.framePending = false;
      this.painted = true;
      this.paint();
      this.describeSoon();
    });
  },

  // What the picture shows, for a screen reader: the text on it (the help box's lines), said
  // once the pictures have stopped changing for a moment.
  describeSoon() {
    clearTimeout(this.describing);
    this.describing = setTimeout(() => {
      if (!this.canvas || !this.instance) return;
      const lines = this.instance.UTF8ToString(this.instance._zize_page_text()).split('\n').filter((l) => l);
      canvas.setAttribute('aria-label', lines.length ? `The map, with the text: ${lines.join('; ')}`
                                                     : 'The outline map of the archipelago');
      said.textContent = lines.join('\n');
    }, 300);
  },

  // The program draws the picture for the canvas's device pixels as the window does, and gives
  // the rows that changed; they are put there as they are, never scaled by the browser.
  paint() {
    if (!this.painted || !this.canvas || !this.instance) return;
    const program = this.instance;
    const at = program._zize_draw_picture(this.canvas, canvas.width, canvas.height, this.cleared ? 1 : 0) >> 2;
    const [x, y, width, height, rgba, first, rows, whole] = program.HEAP32.subarray(at, at + 8);
    this.cleared = false;
    const c = this.context;
    if (whole) {
      c.fillStyle = '#000';
      c.fillRect(0, 0, canvas.width, canvas.height);
    }
    if (width <= 0 || height <= 0 || rows <= 0) return;
    // The picture's image data is a view of the program's memory, made again only when the
    // picture moved there or the memory grew.
    const image = this.image;
    if (!image || image.data.buffer !== program.HEAPU8.buffer || image.data.byteOffset !== rgba || image.width !== width ||
        image.height !== height)
      this.image = new ImageData(new Uint8ClampedArray(program.HEAPU8.buffer, rgba, width * height * 4), width, height);
    c.putImageData(this.image, x, y, 0, first, width, rows);
  },

  // Whether a picture may be saved under `name` on this visit; taking it keeps it from later runs.
  takeName(name) {
    if (this.savedNames.has(name)) return false;
    this.savedNames.add(name);
    return true;
  },

  releaseName(name) {
    this.savedNames.delete(name);
  },

  // The picture at width x height, each pixel the page pixel under its centre, with its pixels'
  // shape (per unit across and down; none when 0).
  downloadPicture(rgba, name, width, height, perUnitX, perUnitY) {
    const page = document.createElement('canvas');
    page.width = PAGE_WIDTH;
    page.height = PAGE_HEIGHT;
    page.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), PAGE_WIDTH, PAGE_HEIGHT), 0, 0);
    const picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    const context = picture.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(page, 0, 0, width, height);
    picture.toBlob(async (blob) => {
      if (!blob) {
        status.textContent = `The picture could not be saved as ${name}.`;
        return;
      }
      const png = new Uint8Array(await blob.arrayBuffer());
      const file = perUnitX > 0 ? withPixelShape(png, perUnitX, perUnitY) : new Blob([png], {type: 'image/png'});
      const link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  },
};

// The address follows the keys at most a few times a second: browsers limit how often a page may
// replace it.
let addressPending = false;
function showAddressSoon() {
  if (addressPending) return;
  addressPending = true;
  setTimeout(() => {
    addressPending = false;
    showAddress();
  }, 250);
}

// The address with the keys of this run, or without any where they would be too long (or the
// program has ended).
function viewAddress() {
  const keys = page.running ? page.keys.text() : '';
  const base = location.href.split('#')[0];
  return keys !== '' && keys.length <= LINK_LONGEST ? `${base}${LINK_PREFIX}${keys}` : base;
}
function showAddress() {
  const address = viewAddress();
  if (address !== location.href) history.replaceState(history.state, '', address);
}

const copyButton = document.getElementById('copy');
const sharing = typeof navigator.share === 'function';
if (sharing) copyButton.textContent = 'Share link';
copyButton.addEventListener('click', async () => {
  showAddress();
  try {
    if (sharing) {
      await navigator.share({title: document.title, url: location.href});
    } else {
      await navigator.clipboard.writeText(location.href);
      status.textContent = page.keys.text().length > LINK_LONGEST ? 'Copied: this view takes too many keys for a link, so the link starts the program afresh.'
                                                                   : 'Copied the link to this view.';
    }
  } catch (e) {
    if (e.name !== 'AbortError') status.textContent = 'The browser did not let the page copy the link.';
  }
});

const touchScreen = () => document.body.classList.contains('touch');

function setState(state) {
  page.state = state;
  copyButton.hidden = state !== 'picture';
  showHint();
}

// The hint line follows the state, unless the keys cannot reach the program: the focus has left
// the page for the browser's own controls or another window.
let away = false;
function showHint() {
  document.body.classList.toggle('away', away && page.running);
  hint.textContent = away && page.running ? 'Keys go to the browser now: click or tap the page to type into the program.'
                          : HINTS[page.state][touchScreen() ? 1 : 0];
}
// Asked once the focus has moved; a headless browser may have none to give, and reports none.
for (const event of ['blur', 'focus']) {
  window.addEventListener(event, () => setTimeout(() => {
    away = !document.hasFocus();
    showHint();
  }));
}

// The canvas holds one pixel for each of the screen's device pixels, and covers whole device
// pixels only: placed across a fraction of one, or a fraction larger than its pixels, it would
// be scaled by the browser, which blends.
function fitCanvas() {
  const box = screen.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const left = Math.ceil(box.left * ratio - 0.01);
  const top = Math.ceil(box.top * ratio - 0.01);
  const width = Math.max(1, Math.floor(box.right * ratio + 0.01) - left);
  const height = Math.max(1, Math.floor(box.bottom * ratio + 0.01) - top);
  const style = canvas.style;
  style.left = `${left / ratio - box.left}px`;
  style.top = `${top / ratio - box.top}px`;
  style.width = `${width / ratio}px`;
  style.height = `${height / ratio}px`;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    page.cleared = true;
  }
  page.paint();
}

// The text screen's font as large as lets 80 columns and 25 rows fit, or, where that is too small
// to read, a readable size with long lines wrapped.
function fitText() {
  const box = screen.getBoundingClientRect();
  const probe = document.createElement('span');
  probe.style.font = getComputedStyle(textScreen.element).font;
  probe.style.fontSize = '100px';
  probe.style.position = 'absolute';
  probe.style.visibility = 'hidden';
  probe.textContent = 'M'.repeat(COLUMNS);
  document.body.append(probe);
  const widthAt100 = probe.getBoundingClientRect().width;
  probe.remove();
  const size = Math.floor(Math.min(box.width * 100 / widthAt100, box.height / (ROWS * 1.25)) * 10) / 10;
  const wrapped = size < SMALLEST_FONT_PX;
  textScreen.element.classList.toggle('wrapped', wrapped);
  // Wrapped, never under the smallest readable size: rows that do not fit scroll.
  const wrappedSize = Math.max(SMALLEST_FONT_PX, Math.min(14, box.height / (ROWS * 1.25)));
  textScreen.element.style.fontSize = `${wrapped ? wrappedSize : size}px`;
  textScreen.element.classList.add('fitted');
}

function fitScreen() {
  fitText();
  if (!canvas.hidden) fitCanvas();
}
new ResizeObserver(fitScreen).observe(screen);
// The window moved to a screen of another pixel ratio changes the device pixels under the same
// box: asked again of each new ratio.
function watchPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    fitScreen();
    watchPixelRatio();
  }, {once: true});
}
watchPixelRatio();

// --- the whole screen, where the browser has it ---
// (Without JavaScript the page shows neither button, only why it cannot run.)
saveButton.hidden = false;
if (document.fullscreenEnabled) fullButton.hidden = false;

// The whole page goes to the whole screen, so that the bar and the strip of keys go with it.
function toggleFullscreen() {
  if (!document.fullscreenEnabled) return;
  const done = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
  done.catch(() => { status.textContent = 'The browser keeps the page in its window.'; });
  screen.focus();
}

// Once the program has ended there is nothing to see in the whole screen.
function leaveFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
}

// In the whole screen the browser's own keys (Esc aside, held) may go to the program too.
document.addEventListener('fullscreenchange', () => {
  if (!navigator.keyboard?.lock) return;
  if (document.fullscreenElement)
    navigator.keyboard.lock().catch(() => {});
  else
    navigator.keyboard.unlock();
});

// --- saving ---
// The picture on screen as zize-NNN.png: for sharing (1280 x 960, square pixels), or with Shift
// at the page's own 640 x 350.
function savePicture(pageSize) {
  if (page.running) page.instance._zize_save_picture(pageSize ? 0 : 1);
}

// --- keys ---
// Keys the page leaves to the browser, so that it can still be left, reloaded or inspected:
// Tab and Shift+Tab move the focus; F5, F11, F12 and the browser's Ctrl keys act as usual.
function browserKey(e) {
  if (e.metaKey) return true;
  if (e.code === 'Tab' && !e.ctrlKey && !e.altKey) return true;
  if (['F5', 'F11', 'F12'].includes(e.code) && !e.ctrlKey && !e.altKey && !e.shiftKey) return true;
  const browserCtrl = ['KeyR', 'KeyW', 'KeyT', 'KeyN', 'KeyQ', 'KeyL', 'Tab', 'PageUp', 'PageDown'];
  if (e.ctrlKey && !e.altKey && browserCtrl.includes(e.code)) return true;
  return e.ctrlKey && e.shiftKey && !e.altKey && ['KeyI', 'KeyJ'].includes(e.code);
}

// A key as the program takes it: what the event tells of it, the modifiers as page_keys.h has
// their bits.
const keyOf = (e) => ({
  code: e.code, key: e.key,
  modifiers: (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
             (e.getModifierState?.('AltGraph') ? 8 : 0) | (e.repeat ? 16 : 0),
});

// What zize_key_down answers (page_keys.h): the browser may have the key, the program took it,
// or one of the window's own keys to act on.
const KEY_LEFT = 0;
const KEY_FULL_SCREEN = 2;
const KEY_SAVE = 3;
const KEY_SAVE_SHARED = 4;

// Keys typed before the program runs, in order.
const waitingKeys = [];

// Hands a key to the program; returns whether the program keeps it from the browser. Until the
// program runs no one can tell: the keys the title would take are kept, the browser's Ctrl and Alt
// keys left to it.
function giveKey(key) {
  if (!page.running || !page.ready) {
    waitingKeys.push(key);
    return (key.modifiers & 6) === 0;
  }
  const program = page.instance;
  const code = program.allocateUTF8(key.code);
  const text = program.allocateUTF8(key.key);
  const answer = program._zize_key_down(code, text, key.modifiers);
  program._free(code);
  program._free(text);
  // Print Screen gives the picture for sharing, as the page's button does; with Shift the page's own.
  if (answer === KEY_FULL_SCREEN) toggleFullscreen();
  else if (answer === KEY_SAVE || answer === KEY_SAVE_SHARED) savePicture(answer === KEY_SAVE_SHARED);
  return answer !== KEY_LEFT;
}

document.addEventListener('keydown', (e) => {
  if (e.isComposing || browserKey(e)) return;
  const enter = e.code === 'Enter' || e.code === 'NumpadEnter';
  // A button with the focus takes Enter and Space itself, but for "Start again", which is Enter's.
  const button = e.target instanceof HTMLButtonElement && e.target !== againButton;
  if (button && (enter || e.code === 'Space')) return;
  if (page.state === 'ended' || page.state === 'failed') {
    if (enter && page.state === 'ended') {
      e.preventDefault();
      start();
    }
    return;
  }
  if (giveKey(keyOf(e))) e.preventDefault();
});
// Alt alone would open the browser's menu bar in some browsers.
document.addEventListener('keyup', (e) => {
  if (page.running && (e.code === 'AltLeft' || e.code === 'AltRight')) e.preventDefault();
});

// A click on the bar leaves the keys with the program.
for (const button of document.querySelectorAll('#bar button'))
  button.addEventListener('click', () => screen.focus());
saveButton.addEventListener('click', (e) => savePicture(e.shiftKey));
fullButton.addEventListener('click', toggleFullscreen);
againButton.addEventListener('click', start);

// --- touch ---
// The strip's buttons are the program's keys; a tap on the title screen is F1, which leaves it.
const pressKey = (code, key) => giveKey({code, key, modifiers: 0});
for (const button of document.querySelectorAll('#keys button')) {
  button.addEventListener('click', () => {
    if (page.state === 'ended') start();
    else pressKey(button.dataset.code, button.dataset.key);
    screen.focus();
  });
}

// The mouse and the fingers on the picture go to the pointer the program's screens share
// (page_pointer.cpp), which makes key presses of them: the wheel and a pinch zoom, a drag pans,
// a double click or tap goes home. Only the left button drags; on the title screen a tap is F1.
const fingers = new Map();  // the touches down on the screen: where each was last
let tapped = null;  // where the one finger down went down, while it may still be a tap
let spread = 0;  // two fingers' distance at the last step of a pinch

// A point of the viewport in page pixels, where the picture is shown at 4:3 in the screen's box.
function pagePoint(e) {
  const box = screen.getBoundingClientRect();
  const width = Math.min(box.width, box.height * 4 / 3);
  const height = width * 3 / 4;
  return [(e.clientX - box.left - (box.width - width) / 2) * PAGE_WIDTH / width,
          (e.clientY - box.top - (box.height - height) / 2) * PAGE_HEIGHT / height];
}

// Calls the program's pointer while it shows the picture.
function pointer(name, ...args) {
  if (page.canvas && page.instance) page.instance[`_zize_pointer_${name}`](page.canvas, ...args);
}

const fingersApart = () => {
  const [a, b] = [...fingers.values()];
  return Math.hypot(a.x - b.x, a.y - b.y);
};

screen.addEventListener('pointerdown', (e) => {
  if (e.pointerType === 'touch' && !touchScreen()) {
    document.body.classList.add('touch');
    showHint();
  }
  screen.focus();
  if (e.pointerType !== 'touch') {
    if (e.button !== 0 || page.state !== 'picture') return;
    // No text selected, no image dragged: the drag is the picture's.
    e.preventDefault();
    screen.setPointerCapture(e.pointerId);
    pointer('down', ...pagePoint(e), e.timeStamp);
    return;
  }
  fingers.set(e.pointerId, {x: e.clientX, y: e.clientY});
  tapped = fingers.size === 1 ? {x: e.clientX, y: e.clientY} : null;
  if (fingers.size === 1) {
    pointer('down', ...pagePoint(e), e.timeStamp);
  } else if (fingers.size === 2) {
    // A second finger: a pinch, not a drag.
    pointer('cancel');
    spread = fingersApart();
  }
});

screen.addEventListener('pointermove', (e) => {
  if (e.pointerType !== 'touch') {
    if (screen.hasPointerCapture(e.pointerId)) pointer('move', ...pagePoint(e));
    return;
  }
  if (!fingers.has(e.pointerId)) return;
  if (tapped && Math.hypot(e.clientX - tapped.x, e.clientY - tapped.y) > 10) tapped = null;
  fingers.set(e.pointerId, {x: e.clientX, y: e.clientY});
  if (fingers.size === 1) {
    pointer('move', ...pagePoint(e));
  } else if (fingers.size === 2 && spread > 0) {
    const now = fingersApart();
    pointer('pinch', now / spread);
    spread = now;
  }
});

function pointerGone(e) {
  if (e.pointerType !== 'touch') {
    if (!screen.hasPointerCapture(e.pointerId)) return;
    screen.releasePointerCapture(e.pointerId);
    pointer(e.type === 'pointerup' ? 'up' : 'cancel');
    return;
  }
  if (!fingers.delete(e.pointerId)) return;
  if (e.type === 'pointerup' && tapped && fingers.size === 0) {
    if (page.state === 'ended') start();
    else if (page.state === 'text' || page.state === 'loading') pressKey('F1', 'F1');
  }
  // The last finger lifted; one of a pinch lifted leaves the other to do nothing more.
  if (fingers.size === 0) pointer(e.type === 'pointerup' ? 'up' : 'cancel');
  spread = 0;
  tapped = null;
}
screen.addEventListener('pointerup', pointerGone);
screen.addEventListener('pointercancel', pointerGone);

// The wheel zooms the picture: one notch a line or 100 pixels of its travel, or a page's. With
// Ctrl it stays the browser's zoom.
screen.addEventListener('wheel', (e) => {
  if (e.ctrlKey || page.state !== 'picture' || !page.canvas) return;
  e.preventDefault();
  const travel = e.deltaMode === WheelEvent.DOM_DELTA_LINE ? e.deltaY
      : e.deltaMode === WheelEvent.DOM_DELTA_PAGE ? Math.sign(e.deltaY) : e.deltaY / 100;
  if (travel !== 0) pointer('wheel', -travel);
}, {passive: false});
if (matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches)
  document.body.classList.add('touch');

// --- loading and running ---
// A failure to load names what failed: the download, the server's answer, the site's policy, or
// the file itself; each has its own remedy.
const REMEDIES = {
  download: 'Check the connection and load the page again.',
  answer: 'The site does not have it as it should: load the page again, or later if the site is being updated.',
  policy: 'The site\'s Content-Security-Policy forbids compiling WebAssembly: its script-src must allow ' +
          '\'wasm-unsafe-eval\'.',
  file: 'The file is not a program this browser can run: damaged on the way, or too new for the browser. ' +
        'Load the page again, or try a newer browser.',
  runtime: 'Its script was missing, blocked, or sent as something else: load the page again.',
};
let refused = false;
document.addEventListener('securitypolicyviolation', () => { refused = true; });
const failure = (kind, message) => Object.assign(new Error(message), {kind});

// The program's code, fetched and compiled once for every run of this visit.
let compiled = null;
function compileProgram() {
  compiled ??= fetch(programFile, {credentials: 'same-origin'}).catch((e) => {
    throw failure('download', `${programFile}: ${e.message}`);
  }).then((response) => {
    if (!response.ok) throw failure('answer', `${programFile}: ${response.status} ${response.statusText}`.trim());
    return response.arrayBuffer().catch((e) => {
      throw failure('download', `${programFile}: ${e.message}`);
    });
  }).then((bytes) => WebAssembly.compile(bytes).catch((e) => {
    // Chromium and Firefox both refuse by a CompileError, which says so.
    const policy = refused || /\bCSP\b|Content.Security.Policy|unsafe-eval/i.test(e.message);
    throw failure(policy ? 'policy' : 'file', `${programFile}: ${e.message}`);
  }));
  return compiled;
}

function failed(error) {
  page.running = false;
  setState('failed');
  const message = document.createElement('div');
  message.className = 'message';
  if (location.protocol === 'file:') {
    message.innerHTML = 'The browser does not run the program from a file opened on disk. Serve the ' +
        'folder instead, for example with <code>scripts/web.sh --serve</code>, and open ' +
        '<code>http://localhost:8015/</code>.';
  } else {
    message.textContent = `The program could not be loaded (${error.message}). ` +
        (REMEDIES[error.kind] ?? 'Load the page again.');
  }
  message.id = 'failure';
  textScreen.element.hidden = true;
  screen.append(message);
}

function ended(code) {
  page.running = false;
  page.instance = null;
  page.exitCode = code;
  againButton.hidden = false;
  saveButton.disabled = true;
  waitingKeys.length = 0;
  showAddress();
  const end = code === 0 ? 'The program has ended.' : `The program ended with status ${code}.`;
  status.textContent = page.lastError ? `${page.lastError} ${end}` : end;
  setState('ended');
  leaveFullscreen();
  againButton.focus();
}

// The link's keys, read once: the first run starts with them; Start again starts afresh.
let linkText = location.hash.startsWith(LINK_PREFIX) ? location.hash.slice(LINK_PREFIX.length) : null;

// Starts the program: a new instance of it each time, from an empty text screen.
function start() {
  const link = linkText === null ? {codes: []} : linkCodes(linkText);
  linkText = null;
  page.keys = new TypedKeys();
  againButton.hidden = true;
  status.textContent = '';
  page.exitCode = undefined;
  page.errorLine = '';
  page.lastError = '';
  page.ready = false;
  page.running = true;
  textScreen.reset();
  textScreen.draw();
  setState('loading');
  if (link.why) {
    status.textContent = `The link's view could not be used (${link.why}): the program starts as usual.`;
    // A reload starts as usual too.
    showAddress();
  }
  const module = {
    zizePage: page,
    onExit: ended,
    instantiateWasm(imports, receive) {
      compileProgram().then((code) => WebAssembly.instantiate(code, imports))
          .then((instance) => receive(instance)).catch(failed);
      return {};
    },
    // Before main: the keys typed meanwhile go to the program's queue in order.
    onRuntimeInitialized() {
      page.ready = true;
      setState('text');
      if (link.codes?.length) {
        const program = page.instance;
        const at = program._malloc(link.codes.length);
        program.HEAPU8.set(link.codes, at);
        program._zize_type_codes(at, link.codes.length);
        program._free(at);
        page.typed(link.codes);
      }
      for (const key of waitingKeys.splice(0)) giveKey(key);
    },
  };
  page.instance = module;
  screen.focus();
  if (typeof createZize !== 'function') {
    failed(failure('runtime', `${document.getElementById('runtime').getAttribute('src')} did not load`));
    return;
  }
  createZize(module);
}

// --- updates ---
// A newer build's worker waits while a page of this one is open. It is offered, never taken
// unasked: taking it, the page is loaded again whole, all of it the new version's.
const updateNotice = document.getElementById('update');
let takingUpdate = false;
function watchUpdates(registration) {
  const offer = () => {
    if (registration.waiting && navigator.serviceWorker.controller) updateNotice.hidden = false;
  };
  offer();
  registration.addEventListener('updatefound', () => registration.installing?.addEventListener('statechange', offer));
}
document.getElementById('take').addEventListener('click', async () => {
  takingUpdate = true;
  const waiting = (await navigator.serviceWorker.getRegistration())?.waiting;
  // Taken already, from another tab: this one only needs loading again.
  if (waiting) waiting.postMessage('take over');
  else location.reload();
});

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  // The first worker of a first visit takes the page over too; only a later one is a new version.
  let controlled = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (takingUpdate) location.reload();
    else if (controlled) updateNotice.hidden = false;
    controlled = true;
  });
  navigator.serviceWorker.register('zize-sw.js').then(watchUpdates).catch(() => {});
}

window.zizeTextScreen = textScreen;
window.zizePage = page;
// Whether every pan key of a drag has been seen on a picture.
window.zizeDragSettled = () => !page.canvas || !page.instance || page.instance._zize_drag_settled(page.canvas) === 1;
start();
