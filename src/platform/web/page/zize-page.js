// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the program: its 80 x 25 text screen (the program's standard output), the
// canvas that shows the picture in graphics mode, and the keys typed on it.
'use strict';

const COLUMNS = 80;
const ROWS = 25;
const TAB = 8;

// A text screen as the program's console had: characters at a cursor, line breaks, tabs, and the
// terminal sequences that clear it and move the cursor.
class TextScreen {
  constructor(element) {
    this.element = element;
    this.decoder = new TextDecoder('utf-8');
    this.clear();
    this.cursorRow = 0;
    this.cursorColumn = 0;
    this.escape = null;
    this.drawPending = false;
  }

  clear() {
    this.cells = Array.from({length: ROWS}, () => new Array(COLUMNS).fill(' '));
  }

  write(byte) {
    if (byte === null || byte === undefined) return;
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
    const lines = this.cells.map((row) => row.join(''));
    const before = lines.slice(0, this.cursorRow).concat(
        lines[this.cursorRow].slice(0, this.cursorColumn)).join('\n');
    const cursor = document.createElement('span');
    cursor.className = 'cursor';
    cursor.textContent = lines[this.cursorRow][this.cursorColumn];
    const after = [lines[this.cursorRow].slice(this.cursorColumn + 1)].concat(
        lines.slice(this.cursorRow + 1)).join('\n');
    this.element.replaceChildren(before, cursor, after);
  }

  // The lines as they read on screen, for tests and for reading aloud.
  lines() {
    return this.cells.map((row) => row.join(''));
  }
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
const textScreen = new TextScreen(document.getElementById('text'));
const saveButton = document.getElementById('save');
const fullButton = document.getElementById('full');
const againButton = document.getElementById('again');
const status = document.getElementById('status');

// The page as the program sees it (Module.zizePage) and the state of the run.
const page = {
  instance: null,
  running: false,
  picture: null,   // the visual page, 640 x 350, as the program last showed it
  enlarged: null,  // the page with each pixel repeated by the scaling plan's factors
  context: null,

  openCanvas() {
    this.context = canvas.getContext('2d', {alpha: false});
    if (!this.context) return false;
    this.picture = null;
    this.enlarged = document.createElement('canvas');
    canvas.hidden = false;
    textScreen.element.hidden = true;
    saveButton.disabled = false;
    fitCanvas();
    return true;
  },

  closeCanvas() {
    canvas.hidden = true;
    textScreen.element.hidden = false;
    saveButton.disabled = true;
    this.picture = null;
  },

  showPicture(rgba, width, height) {
    this.picture ??= document.createElement('canvas');
    this.picture.width = width;
    this.picture.height = height;
    this.picture.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    this.paint();
  },

  // As the window does: each page pixel repeated in whole steps, and only that picture's last
  // step onto the canvas smoothed, so every row shows as tall as the next.
  paint() {
    if (!this.picture || !this.instance) return;
    const at = this.instance._zize_scale_plan(canvas.width, canvas.height, 0) >> 2;
    const [x, y, width, height, factorX, factorY, smooth] =
        this.instance.HEAP32.subarray(at, at + 7);
    if (width <= 0 || height <= 0) return;
    this.enlarged.width = this.picture.width * factorX;
    this.enlarged.height = this.picture.height * factorY;
    const enlarged = this.enlarged.getContext('2d');
    enlarged.imageSmoothingEnabled = false;
    enlarged.drawImage(this.picture, 0, 0, this.enlarged.width, this.enlarged.height);
    const c = this.context;
    c.fillStyle = '#000';
    c.fillRect(0, 0, canvas.width, canvas.height);
    c.imageSmoothingEnabled = smooth !== 0;
    c.imageSmoothingQuality = 'low';
    c.drawImage(this.enlarged, x, y, width, height);
  },

  // The picture at width x height, each pixel the page pixel under its centre, with its pixels'
  // shape (per unit across and down; none when 0).
  downloadPicture(rgba, name, width, height, perUnitX, perUnitY) {
    const page = document.createElement('canvas');
    page.width = 640;
    page.height = 350;
    page.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), 640, 350), 0, 0);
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

// The canvas holds one pixel for each of the screen's device pixels.
function fitCanvas() {
  const box = screen.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(box.width * ratio));
  const height = Math.max(1, Math.round(box.height * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  page.paint();
}

// The text screen's font as large as lets 80 columns and 25 rows fit.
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
  const size = Math.min(box.width * 100 / widthAt100, box.height / (ROWS * 1.25));
  textScreen.element.style.fontSize = `${Math.max(6, Math.floor(size * 10) / 10)}px`;
}

new ResizeObserver(() => {
  fitText();
  if (!canvas.hidden) fitCanvas();
}).observe(screen);

function toggleFullscreen() {
  const done = document.fullscreenElement ? document.exitFullscreen()
                                          : screen.requestFullscreen();
  done.catch(() => { status.textContent = 'The browser keeps the page in its window.'; });
  screen.focus();
}

// The picture on screen as zize-NNN.png; for sharing (1280 x 960, square pixels) when `shared`.
function savePicture(shared) {
  if (page.running) page.instance._zize_save_picture(shared ? 1 : 0);
}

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

// What zize_key_down answers (page_keys.h): the browser may have the key, the program took it,
// or one of the window's own keys to act on.
const KEY_LEFT = 0;
const KEY_FULL_SCREEN = 2;
const KEY_SAVE = 3;
const KEY_SAVE_SHARED = 4;

screen.addEventListener('keydown', (e) => {
  if (!page.running || e.isComposing || browserKey(e)) return;
  const modifiers = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                    (e.getModifierState('AltGraph') ? 8 : 0) | (e.repeat ? 16 : 0);
  const program = page.instance;
  const code = program.allocateUTF8(e.code);
  const key = program.allocateUTF8(e.key);
  const answer = program._zize_key_down(code, key, modifiers);
  program._free(code);
  program._free(key);
  if (answer === KEY_LEFT) return;
  e.preventDefault();
  if (answer === KEY_FULL_SCREEN) toggleFullscreen();
  else if (answer === KEY_SAVE || answer === KEY_SAVE_SHARED) savePicture(answer === KEY_SAVE_SHARED);
});
// Alt alone would open the browser's menu bar in some browsers.
screen.addEventListener('keyup', (e) => {
  if (page.running && (e.code === 'AltLeft' || e.code === 'AltRight')) e.preventDefault();
});

saveButton.addEventListener('click', (e) => savePicture(e.shiftKey));
fullButton.addEventListener('click', toggleFullscreen);
againButton.addEventListener('click', start);
screen.addEventListener('pointerdown', () => screen.focus());

function ended(code) {
  page.running = false;
  page.instance = null;
  page.exitCode = code;
  againButton.hidden = false;
  saveButton.disabled = true;
  const end = code === 0 ? 'The program has ended.' : `The program ended with status ${code}.`;
  status.textContent = page.errorLine ? `${page.errorLine} ${end}` : end;
  againButton.focus();
}

// Starts the program: a new instance of it each time, from an empty text screen.
function start() {
  againButton.hidden = true;
  status.textContent = '';
  page.exitCode = undefined;
  page.errorLine = '';
  textScreen.clear();
  textScreen.cursorRow = 0;
  textScreen.cursorColumn = 0;
  textScreen.draw();
  let errorLine = '';
  const module = {
    zizePage: page,
    stdout: (byte) => textScreen.write(byte),
    stderr: (byte) => {
      if (byte === null || byte === undefined) return;
      if (byte !== 10) {
        errorLine += String.fromCharCode(byte);
        return;
      }
      status.textContent = errorLine;
      page.errorLine = errorLine;
      console.warn(errorLine);
      errorLine = '';
    },
    onExit: ended,
  };
  page.instance = module;
  page.running = true;
  createZize(module);
  screen.focus();
}

window.zizeTextScreen = textScreen;
window.zizePage = page;
start();
