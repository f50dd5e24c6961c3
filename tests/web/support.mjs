// SPDX-License-Identifier: GPL-2.0-or-later
// What the web page's tests and measurements share: the built page served on localhost, Debian's
// Chromium started headless, the in-memory page of the replay tool, and the picture read back
// from a screenshot at each page pixel's centre.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before} from 'node:test';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SITE = path.resolve(process.env.ZIZE_WEB || path.join(here, '..', '..', 'build', 'web'));
export const REPLAY = process.env.ZIZE_REPLAY || path.join(here, '..', '..', 'build', 'release', 'tests', 'zize_replay');
export const PAGE_WIDTH = 640;
export const PAGE_HEIGHT = 350;
export const WAIT_MS = 15000;

// The 16 colours as [r, g, b], read from the program's own table (kEgaPalette).
export const PALETTE = [...fs.readFileSync(path.join(here, '..', '..', 'src', 'platform', 'graphics', 'palette.h'), 'utf8')
  .match(/kEgaPalette\s*=\s*\{([^}]*)\}/)[1].matchAll(/0x[0-9A-Fa-f]{2}([0-9A-Fa-f]{6})/g)]
  .map((m) => [0, 2, 4].map((i) => parseInt(m[1].slice(i, i + 2), 16)));

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// The strict policy the page is made to run under.
export const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Serves the built page on a free port of 127.0.0.1; resolves to the server, its address and its
// settings, which a test may change: `policy` sends the Content-Security-Policy above (or the one
// it holds),
// `wasmDelayMs` holds zize.wasm back that long, `missing` answers 404 for names that match it,
// `plain` sends those that match it as text/plain that the browser may not take for anything else,
// `garbled` sends those that match it as a few bytes of text,
// `gzip` sends each file gzipped to a browser that takes it so, `mounts` serves the folders it
// names under its paths ('/a/': folder) too, `isolated` makes the pages cross-origin isolated (whose
// clocks are the browser's finest).
export async function serveSite() {
  const site = {policy: false, wasmDelayMs: 0, missing: null, plain: null, garbled: null, gzip: false, sockets: new Set()};
  const server = http.createServer((request, response) => {
    let name = new URL(request.url, 'http://localhost').pathname;
    let folder = SITE;
    const mount = Object.keys(site.mounts ?? {}).find((prefix) => name.startsWith(prefix));
    if (mount) [folder, name] = [site.mounts[mount], name.slice(mount.length - 1)];
    const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
    fs.readFile(file, (error, data) => {
      if (error || !file.startsWith(folder) || site.missing?.test(name)) {
        response.writeHead(404);
        response.end();
        return;
      }
      const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'};
      if (site.policy) headers['Content-Security-Policy'] = site.policy === true ? POLICY : site.policy;
      if (site.isolated) Object.assign(headers, {'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp'});
      if (site.plain?.test(name)) Object.assign(headers, {'Content-Type': 'text/plain', 'X-Content-Type-Options': 'nosniff'});
      let body = site.garbled?.test(name) ? Buffer.from('not a program') : data;
      if (site.gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(data, {level: 9});
        headers['Content-Encoding'] = 'gzip';
      }
      const delay = file.endsWith('.wasm') ? site.wasmDelayMs : 0;
      setTimeout(() => {
        response.writeHead(200, headers);
        response.end(body);
      }, delay);
    });
  });
  server.on('connection', (socket) => {
    site.sockets.add(socket);
    socket.on('close', () => site.sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.server = server;
  site.url = `http://127.0.0.1:${server.address().port}/`;
  // Stops answering at once, as when the network has gone.
  site.stop = () => {
    server.close();
    for (const socket of site.sockets) socket.destroy();
  };
  return site;
}

// The chromium on PATH, or the one ZIZE_CHROMIUM names.
export function findChromium() {
  if (process.env.ZIZE_CHROMIUM) return process.env.ZIZE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH (scripts/deps.sh test installs it)');
}

// Firefox instead of Chromium, when ZIZE_BROWSER=firefox (firefox-esr on PATH, or ZIZE_FIREFOX).
export const FIREFOX = process.env.ZIZE_BROWSER === 'firefox';

async function startFirefox(profile) {
  const executablePath = process.env.ZIZE_FIREFOX || '/usr/bin/firefox-esr';
  const browser = await puppeteer.launch({browser: 'firefox', executablePath, headless: true, userDataDir: profile,
                                          extraPrefsFirefox: {
                                            'browser.download.dir': path.join(profile, 'downloads'),
                                            'browser.download.folderList': 2,
                                            // No downloads panel, which would keep the focus from every later tab.
                                            'browser.download.alwaysOpenPanel': false,
                                            // Off the network, as Chromium's flags keep it.
                                            'network.connectivity-service.enabled': false,
                                            'network.captive-portal-service.enabled': false,
                                            'app.update.auto': false,
                                            'extensions.update.enabled': false,
                                            'browser.safebrowsing.update.enabled': false,
                                            'datareporting.policy.dataSubmissionEnabled': false,
                                          }});
  browser.profile = profile;
  browser.downloads = path.join(profile, 'downloads');
  return browser;
}

// Chromium (or Firefox: `name`, by default as ZIZE_BROWSER says) headless, with a new empty
// profile, kept off the network it has no use for.
export async function startBrowser(name = FIREFOX ? 'firefox' : 'chromium') {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zize-browser-'));
  if (name === 'firefox') return startFirefox(profile);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, userDataDir: profile, args});
  browser.profile = profile;
  return browser;
}

// Closes the browser and removes its profile.
export async function stopBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true, maxRetries: 5});
}

// A new tab on the page that notes every console error, uncaught error and request that goes
// anywhere but the page's own server.
// `viewport` may add a pixel ratio and touch to the size; `waitUntil` is what the load waits for.
export async function openPage(browser, url, {width = 1000, height = 800, beforeLoad, waitUntil = 'load', ...viewport} = {}) {
  const tab = await browser.newPage();
  const problems = [];
  tab.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()} at ${message.location()?.url}`);
  });
  tab.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  const site = url.split('#')[0];
  tab.on('request', (request) => {
    const address = request.url();
    if (!address.startsWith(site) && !address.startsWith('data:') && !address.startsWith('blob:'))
      problems.push(`request elsewhere: ${address}`);
  });
  await tab.setViewport({width, height, ...viewport});
  if (beforeLoad) await tab.evaluateOnNewDocument(beforeLoad);
  await tab.goto(url, {waitUntil});
  return {tab, problems};
}

// The text screen's 25 lines and its cursor.
export async function textScreen(tab) {
  return tab.evaluate(() => ({
    lines: window.zizeTextScreen.lines(),
    shown: document.getElementById('text').textContent,
    hidden: document.getElementById('text').hidden,
    cursor: [window.zizeTextScreen.cursorRow, window.zizeTextScreen.cursorColumn],
  }));
}

// Waits until `test` holds for the text screen; returns it.
export async function waitForText(tab, test) {
  const end = Date.now() + WAIT_MS;
  for (;;) {
    const screen = await textScreen(tab);
    if (test(screen)) return screen;
    if (Date.now() > end) throw new Error(`the text screen never showed what was wanted:\n${screen.lines.join('\n')}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The visual page the program draws for these key codes, from the replay tool.
export function replay(codes) {
  const page = execFileSync(REPLAY, {input: Buffer.from(codes), maxBuffer: 1 << 20});
  if (page.length !== PAGE_WIDTH * PAGE_HEIGHT) throw new Error(`the replay tool gave ${page.length} bytes`);
  return page;
}

// The largest 4:3 rectangle centred in width x height, as the scaling plan places the picture.
export function letterbox(width, height) {
  let w, h;
  if (width * 3 <= height * 4) {
    w = width;
    h = Math.floor(width * 3 / 4);
  } else {
    h = height;
    w = Math.floor(height * 4 / 3);
  }
  return {x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h};
}

// The page shown on the canvas, read from a screenshot at each page pixel's centre: colour
// indices (or 255 where a colour is none of the 16), with the screenshot's size.
export async function shownPage(tab) {
  const box = await tab.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rect = canvas.getBoundingClientRect();
    return {x: rect.x, y: rect.y, width: canvas.width, height: canvas.height, hidden: canvas.hidden,
            ratio: window.devicePixelRatio};
  });
  if (box.hidden) return null;
  const shot = PNG.sync.read(Buffer.from(await tab.screenshot({type: 'png'})));
  const target = letterbox(box.width, box.height);
  const left = Math.round(box.x * box.ratio) + target.x;
  const top = Math.round(box.y * box.ratio) + target.y;
  const page = Buffer.alloc(PAGE_WIDTH * PAGE_HEIGHT);
  for (let py = 0; py < PAGE_HEIGHT; py++) {
    const sy = top + Math.floor((2 * py + 1) * target.height / (2 * PAGE_HEIGHT));
    for (let px = 0; px < PAGE_WIDTH; px++) {
      const sx = left + Math.floor((2 * px + 1) * target.width / (2 * PAGE_WIDTH));
      const at = (sy * shot.width + sx) * 4;
      const rgb = [shot.data[at], shot.data[at + 1], shot.data[at + 2]];
      const index = PALETTE.findIndex((c) => c[0] === rgb[0] && c[1] === rgb[1] && c[2] === rgb[2]);
      page[py * PAGE_WIDTH + px] = index < 0 ? 255 : index;
    }
  }
  return page;
}

// The page as the canvas itself holds it, read at each page pixel's centre: under a pixel ratio
// that Chromium emulates (a phone's), its screenshots are scaled and so blend neighbouring pixels.
// Read in the page, where the canvas's pixels are: a large canvas's are too many to send.
export async function drawnPage(tab) {
  const drawn = await tab.evaluate((pageWidth, pageHeight) => {
    const canvas = document.getElementById('picture');
    if (canvas.hidden) return null;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    // The largest 4:3 rectangle centred on the canvas, as the scaling plan places the picture.
    let [w, h] = [canvas.width, Math.floor(canvas.width * 3 / 4)];
    if (canvas.width * 3 > canvas.height * 4) [w, h] = [Math.floor(canvas.height * 4 / 3), canvas.height];
    const [x, y] = [Math.floor((canvas.width - w) / 2), Math.floor((canvas.height - h) / 2)];
    const colours = new Array(pageWidth * pageHeight);
    for (let py = 0; py < pageHeight; py++) {
      const sy = y + Math.floor((2 * py + 1) * h / (2 * pageHeight));
      for (let px = 0; px < pageWidth; px++) {
        const at = (sy * canvas.width + x + Math.floor((2 * px + 1) * w / (2 * pageWidth))) * 4;
        colours[py * pageWidth + px] = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
      }
    }
    return colours;
  }, PAGE_WIDTH, PAGE_HEIGHT);
  if (drawn === null) return null;
  const index = new Map(PALETTE.map((c, i) => [(c[0] << 16) | (c[1] << 8) | c[2], i]));
  return Buffer.from(drawn.map((rgb) => index.get(rgb) ?? 255));
}

// Where the scaling plan takes the nearest pixel, every device pixel of the canvas shows the page
// pixel under its centre, and black beside the picture: from a screenshot, how many pixels show
// anything else, how many of them a colour that is none of the 16, and the first.
export async function strayPixels(tab, codes) {
  const want = replay(codes);
  const box = await tab.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rect = canvas.getBoundingClientRect();
    return {x: rect.x, y: rect.y, width: canvas.width, height: canvas.height, ratio: window.devicePixelRatio};
  });
  const shot = PNG.sync.read(Buffer.from(await tab.screenshot({type: 'png'})));
  const target = letterbox(box.width, box.height);
  const left = Math.round(box.x * box.ratio);
  const top = Math.round(box.y * box.ratio);
  const across = Array.from({length: target.width}, (_, i) => Math.floor((2 * i + 1) * PAGE_WIDTH / (2 * target.width)));
  const down = Array.from({length: target.height}, (_, j) => Math.floor((2 * j + 1) * PAGE_HEIGHT / (2 * target.height)));
  const stray = {wrong: 0, unknown: 0, first: null};
  for (let j = 0; j < box.height; j++) {
    for (let i = 0; i < box.width; i++) {
      const ti = i - target.x;
      const tj = j - target.y;
      const inside = ti >= 0 && ti < target.width && tj >= 0 && tj < target.height;
      const c = inside ? PALETTE[want[down[tj] * PAGE_WIDTH + across[ti]]] : [0, 0, 0];
      const at = ((top + j) * shot.width + left + i) * 4;
      const rgb = [shot.data[at], shot.data[at + 1], shot.data[at + 2]];
      if (rgb[0] === c[0] && rgb[1] === c[1] && rgb[2] === c[2]) continue;
      stray.wrong++;
      if (!PALETTE.some((p) => p[0] === rgb[0] && p[1] === rgb[1] && p[2] === rgb[2])) stray.unknown++;
      stray.first ??= `(${i}, ${j}) is ${rgb} instead of ${c}`;
    }
  }
  return stray;
}

// How many of the canvas's pixels the screenshot shows in another colour than the canvas holds:
// none where the browser shows the canvas one to one on the screen's device pixels.
export async function pixelsScaled(tab) {
  const drawn = await tab.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rect = canvas.getBoundingClientRect();
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const bytes = new Uint8Array(data.length / 4 * 3);
    for (let i = 0, o = 0; i < data.length; i += 4, o += 3) bytes.set(data.subarray(i, i + 3), o);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return {x: rect.x, y: rect.y, width: canvas.width, height: canvas.height, ratio: window.devicePixelRatio,
            rgb: btoa(text)};
  });
  const rgb = Buffer.from(drawn.rgb, 'base64');
  const shot = PNG.sync.read(Buffer.from(await tab.screenshot({type: 'png'})));
  const left = Math.round(drawn.x * drawn.ratio);
  const top = Math.round(drawn.y * drawn.ratio);
  let differ = 0;
  for (let j = 0; j < drawn.height; j++) {
    for (let i = 0; i < drawn.width; i++) {
      const at = ((top + j) * shot.width + left + i) * 4;
      const own = (j * drawn.width + i) * 3;
      if (shot.data[at] !== rgb[own] || shot.data[at + 1] !== rgb[own + 1] || shot.data[at + 2] !== rgb[own + 2]) differ++;
    }
  }
  return differ;
}

// Waits until strayPixels finds none; returns what it found last.
export async function waitForExact(tab, codes) {
  const end = Date.now() + WAIT_MS;
  for (;;) {
    const stray = await strayPixels(tab, codes);
    if (stray.wrong === 0 || Date.now() > end) return stray;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Where two pages differ: how many pixels, and the first.
export function describeDifference(got, want) {
  if (got === null) return 'no canvas is shown';
  let count = 0;
  let first = -1;
  for (let i = 0; i < want.length; i++) {
    if (got[i] !== want[i]) {
      if (first < 0) first = i;
      count++;
    }
  }
  if (count === 0) return 'the same';
  const x = first % PAGE_WIDTH;
  const y = Math.floor(first / PAGE_WIDTH);
  return `${count} pixels differ, the first at (${x}, ${y}): ${got[first]} instead of ${want[first]}`;
}

// Waits until the canvas shows `want` (as `read` reads it); returns the last page read.
export async function waitForPicture(tab, want, read = shownPage) {
  const end = Date.now() + WAIT_MS;
  for (;;) {
    const got = await read(tab);
    if (got !== null && got.equals(want)) return got;
    if (Date.now() > end) return got;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Asserts that the canvas comes to show the page the program draws for these key codes (as `read`
// reads it).
export async function assertShows(tab, codes, what, read = shownPage) {
  const want = replay(codes);
  const got = await waitForPicture(tab, want, read);
  assert.ok(got !== null && got.equals(want), `${what}: ${describeDifference(got, want)}`);
}

// For a test file's cases: the built site served and a browser started before them (handed to
// `use`), both gone after them.
export function withSiteAndBrowser(use) {
  let site;
  let browser;
  before(async () => {
    site = await serveSite();
    browser = await startBrowser();
    use(site, browser);
  });
  after(async () => {
    if (browser) await stopBrowser(browser);
    site?.stop();
  });
}

// axe's findings on the page as it is now: the rules that failed, each with the elements it
// named; `rules` keeps to those (by default every rule of the WCAG levels and best practices).
const AXE = fs.readFileSync(path.join(here, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
export async function axeFindings(tab, rules = null) {
  if (!await tab.evaluate(() => typeof window.axe === 'object')) await tab.evaluate(AXE);
  return tab.evaluate(async (only) => {
    const options = only ? {runOnly: {type: 'rule', values: only}} : {};
    const {violations} = await window.axe.run(document, options);
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, rules);
}
