// SPDX-License-Identifier: GPL-2.0-or-later
// How large the web page is, how soon it answers in headless Chromium and Firefox, how a key held
// down on a 4K screen is drawn, and how idle the page is while it waits for a key.
//
//     node bench/measure_web.mjs [--runs 5] [--idle 10] [--hold 5] [--keys 100] [--only paint]   (after scripts/web.sh; uses tests/web's packages)
//
// 1. Sizes: each file of build/web/ (ZIZE_WEB), raw and gzipped (level 9), and what a first visit
//    downloads: the files the page asks for until the program's title is on screen.
// 2. Times, in each browser, the median of RUNS fresh tabs: from the start of loading the page to
//    the title's prompt on the text screen, and from the second key's keydown to the first
//    picture painted on the canvas (in-page clocks, performance.now()); in Chromium also the
//    first of them over a slow link (150 ms, 1.6 Mbit/s), the files sent plain and gzipped.
// 3. A key held down for HOLD seconds in a 3840 x 2160 window, repeating 30 and 100 times a
//    second: how long after the first keydown the last picture was painted, and how many were.
// 4. Key to paint (Chromium), the page beside a static canvas page of the same picture size, the two
//    taking turns a key each (KEYS keys each at 640 x 480 and 1280 x 960 windows, + and - by
//    turns, so that every row of the picture changes): the page's main-thread time from the
//    keydown to the end of the paint that shows it, less the wait for the browser's next frame
//    (the same for both: the time from asking for the frame to its callback). The static page
//    only puts the next of two pictures ready in memory with one putImageData.
// 5. Waiting (Chromium): over IDLE seconds, the main thread's task time of the page (the
//    renderer's TaskDuration) and the CPU time of all the browser's processes (utime + stime from
//    /proc), at the title and in the key loop.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {openPage, serveSite, SITE, startBrowser, stopBrowser, waitForText} from '../tests/web/support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const RUNS = option('--runs', 5);
const IDLE = option('--idle', 10);
const HOLD = option('--hold', 5);
const KEYS = option('--keys', 100);
const ONLY = process.argv.includes('--only') ? process.argv[process.argv.indexOf('--only') + 1] : null;
const PROMPT = 'Press any key to enter the program.';
const atTitle = (s) => s.lines[6].startsWith(PROMPT);
const gzipped = (data) => zlib.gzipSync(data, {level: 9}).length;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function sizes() {
  for (const name of fs.readdirSync(SITE).sort()) {
    const data = fs.readFileSync(path.join(SITE, name));
    console.log(`  ${name.padEnd(30)} ${String(data.length).padStart(8)} bytes, gzip ${String(gzipped(data)).padStart(7)}`);
  }
}

// What a first visit asks the server for until the title shows, gzipped as a server would send it.
async function firstVisit(browser, url) {
  const asked = new Set();
  const tab = await browser.newPage();
  tab.on('request', (request) => asked.add(new URL(request.url()).pathname));
  await tab.goto(url);
  await waitForText(tab, atTitle);
  await sleep(500);
  await tab.close();
  let total = 0;
  for (const name of asked) {
    const file = path.join(SITE, name === '/' ? 'index.html' : name);
    if (fs.existsSync(file)) total += gzipped(fs.readFileSync(file));
  }
  return {files: [...asked].sort(), total};
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page, before its scripts: the time the prompt appears, the time of each keydown, and of
// each picture painted.
function clocks() {
  window.zizeClock = {keys: [], paints: []};
  document.addEventListener('keydown', () => window.zizeClock.keys.push(performance.now()), true);
  new MutationObserver(() => {
    const text = document.getElementById('text');
    if (!window.zizeClock.title && text && text.textContent.includes('Press any key to enter the program.'))
      window.zizeClock.title = performance.now();
  }).observe(document, {subtree: true, childList: true, characterData: true});
}

// Notes the time of every picture painted.
const notePaints = (tab) => tab.evaluate(() => {
  const paint = window.zizePage.paint;
  window.zizePage.paint = function(...args) {
    paint.apply(this, args);
    window.zizeClock.paints.push(performance.now());
  };
});

const SLOW_LINK = {offline: false, latency: 150, download: 1.6e6 / 8, upload: 1.6e6 / 8};

// A first visit: a server of its own, whose origin no service worker has seen.
async function timeOneRun(browser, link, gzip = false) {
  const own = await serveSite();
  own.gzip = gzip;
  const url = own.url;
  const tab = await browser.newPage();
  await tab.evaluateOnNewDocument(clocks);
  // A new tab's cache is the browser's: the slow link is timed on a first visit.
  if (link) {
    const session = await tab.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.clearBrowserCache');
    await session.send('Network.emulateNetworkConditions', {...link, downloadThroughput: link.download,
                                                            uploadThroughput: link.upload});
  }
  await tab.goto(url);
  await waitForText(tab, atTitle);
  await notePaints(tab);
  await tab.keyboard.type('ab');
  await tab.waitForFunction(() => window.zizeClock.paints.length > 0, {timeout: 15000});
  const clock = await tab.evaluate(() => window.zizeClock);
  await tab.close();
  own.stop();
  return {title: clock.title, picture: clock.paints[0] - clock.keys[1]};
}

// A key held down at 4K: keydowns that repeat `perSecond` times a second for HOLD seconds.
async function holdKey(browser, url, perSecond) {
  const {tab} = await openPage(browser, url, {width: 3840, height: 2160, beforeLoad: clocks});
  await waitForText(tab, atTitle);
  await tab.keyboard.type('ab');
  await tab.waitForFunction(() => !document.getElementById('picture').hidden, {timeout: 15000});
  await sleep(500);
  await notePaints(tab);
  const start = Date.now();
  for (let n = 0; Date.now() - start < HOLD * 1000; n++) {
    await tab.keyboard.down('NumpadAdd');
    const next = start + (n + 1) * 1000 / perSecond;
    if (next > Date.now()) await sleep(next - Date.now());
  }
  await tab.keyboard.up('NumpadAdd');
  // Until no picture has been painted for a second.
  for (let last = -1; ;) {
    await sleep(1000);
    const count = await tab.evaluate(() => window.zizeClock.paints.length);
    if (count === last) break;
    last = count;
  }
  const clock = await tab.evaluate(() => window.zizeClock);
  await tab.close();
  const first = clock.keys[2];
  return {keys: clock.keys.length - 2, paints: clock.paints.length, seconds: (clock.paints.at(-1) - first) / 1000};
}

// utime + stime of each of the browser's processes (it and all its descendants), in seconds.
function browserCpu(rootPid) {
  const parents = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process has gone.
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === rootPid) return true;
    return false;
  };
  const cpu = new Map();
  for (const [pid, t] of times) if (inTree(pid)) cpu.set(pid, t / 100);
  return cpu;
}

// The CPU the processes used between two readings; those that ended or began meanwhile count
// from their first reading (a tab closed earlier may still be going away).
function cpuBetween(before, after) {
  let seconds = 0;
  for (const [pid, t] of after) seconds += t - (before.get(pid) ?? 0);
  return seconds;
}

async function idle(tab, session, rootPid, what) {
  await sleep(1000);
  const task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const task0 = await task();
  const cpu0 = browserCpu(rootPid);
  await sleep(IDLE * 1000);
  const taskMs = (await task() - task0) * 1000;
  const cpuMs = cpuBetween(cpu0, browserCpu(rootPid)) * 1000;
  console.log(`  ${what.padEnd(28)} page main thread ${taskMs.toFixed(1)} ms, all browser processes ${cpuMs.toFixed(0)} ms ` +
              `(${(cpuMs / IDLE / 10).toFixed(2)} % of a core)`);
}

// In each page, before its scripts: the time of each keydown, of the first ask for a frame after
// it, of that frame's start, and of the end of the paint that shows the key.
function paintClocks() {
  const clock = window.zizeClock = {samples: [], key: null, asked: null, frame: null};
  document.addEventListener('keydown', () => {
    clock.key = performance.now();
    clock.asked = null;
  }, true);
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    if (clock.key !== null && clock.asked === null) clock.asked = performance.now();
    return ask((t) => {
      clock.frame = performance.now();
      callback(t);
    });
  };
  // Called by each page when its paint is done.
  clock.painted = () => {
    if (clock.key === null || clock.asked === null) return;
    const end = performance.now();
    clock.samples.push({work: end - clock.key - (clock.frame - clock.asked), total: end - clock.key});
    clock.key = null;
  };
}

// The static page: a canvas of the page's size that puts one of two pictures, ready in memory, on
// each key at the next frame, at the picture's place.
const STATIC_PAGE = `<!doctype html><meta charset="utf-8"><title>static canvas</title>
<style>body{margin:0}canvas{position:absolute;left:0;top:0}</style><canvas></canvas>
<script src="static.js"></script>`;
const STATIC_SCRIPT = `'use strict';
const q = new URLSearchParams(location.search);
const [cw, ch, x, y, w, h] = ['cw', 'ch', 'x', 'y', 'w', 'h'].map((k) => Number(q.get(k)));
const canvas = document.querySelector('canvas');
canvas.width = cw;
canvas.height = ch;
canvas.style.width = (cw / devicePixelRatio) + 'px';
canvas.style.height = (ch / devicePixelRatio) + 'px';
const c = canvas.getContext('2d', {alpha: false});
const pictures = [0, 1].map((n) => {
  const data = new ImageData(w, h);
  const words = new Uint32Array(data.data.buffer);
  for (let i = 0; i < words.length; i++) words[i] = ((i * 2654435761 + n) >>> 29) & 1 ? 0xffaa5500 : 0xff000000;
  return data;
});
let next = 0;
document.addEventListener('keydown', (e) => {
  e.preventDefault();
  requestAnimationFrame(() => {
    c.putImageData(pictures[next], x, y);
    next ^= 1;
    window.zizeClock.painted();
  });
});
window.zizeReady = true;`;

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const figure = (values) => `${median(values).toFixed(2)} / ${percentile(values, 0.95).toFixed(2)} ms (${values.length})`;

// One key to a tab, and the sample of its paint.
async function paintOneKey(tab, key) {
  const before = await tab.evaluate(() => window.zizeClock.samples.length);
  await tab.keyboard.press(key);
  await tab.waitForFunction((n) => window.zizeClock.samples.length > n, {timeout: 15000}, before);
  await sleep(20);
}

async function keyToPaint(browser, width, height) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zize-static-'));
  fs.writeFileSync(path.join(folder, 'index.html'), STATIC_PAGE);
  fs.writeFileSync(path.join(folder, 'static.js'), STATIC_SCRIPT);
  const own = await serveSite();
  // Both cross-origin isolated, whose clocks are the browser's finest (5 µs, not 100), and each on
  // a new origin, which no service worker answers for.
  const fresh = await serveSite();
  own.isolated = fresh.isolated = true;
  own.mounts = {'/static/': folder};
  const {tab: zize} = await openPage(browser, fresh.url, {width, height, beforeLoad: paintClocks});
  await waitForText(zize, atTitle);
  await zize.evaluate(() => {
    const paint = window.zizePage.paint;
    window.zizePage.paint = function(...args) {
      paint.apply(this, args);
      window.zizeClock.painted();
    };
  });
  await zize.keyboard.type('ab');
  await zize.waitForFunction(() => !document.getElementById('picture').hidden && window.zizePage.painted, {timeout: 15000});
  await zize.evaluate(() => { window.zizeClock.samples = []; });
  const box = await zize.evaluate(() => {
    const c = document.getElementById('picture');
    const w = Math.min(c.width, Math.floor(c.height * 4 / 3));
    const h = Math.floor(w * 3 / 4);
    return {cw: c.width, ch: c.height, x: Math.floor((c.width - w) / 2), y: Math.floor((c.height - h) / 2), w, h};
  });
  if (!await zize.evaluate(() => window.crossOriginIsolated)) throw new Error('the page is not cross-origin isolated');
  const query = new URLSearchParams(Object.entries(box).map(([k, v]) => [k, String(v)]));
  const {tab: still} = await openPage(browser, `${own.url}static/index.html?${query}`, {width, height, beforeLoad: paintClocks});
  await still.waitForFunction(() => window.zizeReady, {timeout: 15000});
  for (let n = 0; n < KEYS + 5; n++) {
    const key = n % 2 === 0 ? 'NumpadAdd' : 'NumpadSubtract';
    // A tab in the background gets no frames: each takes the front for its key.
    await zize.bringToFront();
    await paintOneKey(zize, key);
    await still.bringToFront();
    await paintOneKey(still, key);
  }
  // The first keys of each warm the code up.
  const samples = async (tab) => (await tab.evaluate(() => window.zizeClock.samples)).slice(5);
  const page = await samples(zize);
  const plain = await samples(still);
  await zize.close();
  await still.close();
  own.stop();
  fresh.stop();
  fs.rmSync(folder, {recursive: true, force: true});
  const work = (list) => list.map((s) => s.work);
  const total = (list) => list.map((s) => s.total);
  console.log(`  key to paint at ${width} x ${height} (picture ${box.w} x ${box.h}): zize ${figure(work(page))}, ` +
              `static canvas ${figure(work(plain))}: ${(median(work(page)) / median(work(plain))).toFixed(2)} times`);
  console.log(`    with the wait for the frame: zize ${figure(total(page))}, static canvas ${figure(total(plain))}`);
}

async function measure(name) {
  const site = await serveSite();
  const browser = await startBrowser(name);
  try {
    console.log(`${name}:`);
    if (ONLY === 'paint') {
      if (name === 'chromium') for (const [w, h] of [[640, 480], [1280, 960]]) await keyToPaint(browser, w, h);
      return;
    }
    const visit = await firstVisit(browser, site.url);
    console.log(`  first visit: ${visit.total} bytes gzipped (${visit.files.join(', ')})`);
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await timeOneRun(browser));
    console.log(`  load to title                ${median(runs.map((r) => r.title)).toFixed(1)} ms (median of ${RUNS} first visits)`);
    console.log(`  second key to first picture  ${median(runs.map((r) => r.picture)).toFixed(1)} ms`);
    if (name === 'chromium') {
      // Over a slow link (150 ms each way, 1.6 Mbit/s), the files sent as they are and gzipped.
      for (const gzip of [false, true]) {
        const slow = [];
        for (let i = 0; i < RUNS; i++) slow.push(await timeOneRun(browser, SLOW_LINK, gzip));
        console.log(`  load to title, slow link, ${gzip ? 'gzipped' : 'plain'}: ${median(slow.map((r) => r.title)).toFixed(0)} ms`);
      }
    }
    for (const perSecond of [30, 100]) {
      const held = await holdKey(browser, site.url, perSecond);
      console.log(`  + held ${HOLD} s at 3840 x 2160, ${perSecond} keys/s: ${held.keys} keys, ${held.paints} pictures ` +
                  `painted, the last ${held.seconds.toFixed(2)} s after the first key`);
    }
    if (name !== 'chromium') return;
    for (const [w, h] of [[640, 480], [1280, 960]]) await keyToPaint(browser, w, h);
    console.log(`  waiting for a key, over ${IDLE} s:`);
    const {tab} = await openPage(browser, site.url);
    const session = await tab.createCDPSession();
    await session.send('Performance.enable');
    const rootPid = browser.process().pid;
    await waitForText(tab, atTitle);
    await idle(tab, session, rootPid, 'title');
    await tab.keyboard.type('ab');
    await idle(tab, session, rootPid, 'key loop, first 10 s');
    await idle(tab, session, rootPid, 'key loop, the next 10 s');
  } finally {
    await stopBrowser(browser);
    site.stop();
  }
}

console.log(`Sizes (${SITE}):`);
sizes();
for (const name of ['chromium', 'firefox']) await measure(name);
