// SPDX-License-Identifier: GPL-2.0-or-later
// How large the web page is, how soon it answers in headless Chromium, and how idle it is while
// it waits for a key.
//
//     node bench/measure_web.mjs [--runs 5] [--idle 10]      (after scripts/web.sh; uses tests/web's packages)
//
// 1. Sizes: each file of build/web/ (ZIZE_WEB), raw and gzipped (level 9).
// 2. Times, the median of RUNS fresh tabs: from the start of loading the page to the title's
//    prompt on the text screen, and from the second key's keydown to the first picture drawn on
//    the canvas and to the browser's next frame after it (in-page clocks, performance.now()).
// 3. Waiting: over IDLE seconds, the main thread's task time of the page (the renderer's
//    TaskDuration) and the CPU time of all the browser's processes (utime + stime from /proc), at
//    the title before any key, at the title after its first key, and in the key loop (twice: the
//    first time still holds the browser's work after the first picture).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {openPage, serveSite, SITE, startBrowser, stopBrowser, waitForText} from '../tests/web/support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const RUNS = option('--runs', 5);
const IDLE = option('--idle', 10);
const PROMPT = 'Press any key to enter the program.';

function sizes() {
  for (const name of fs.readdirSync(SITE).sort()) {
    const data = fs.readFileSync(path.join(SITE, name));
    const gzip = zlib.gzipSync(data, {level: 9}).length;
    console.log(`  ${name.padEnd(14)} ${String(data.length).padStart(8)} bytes, gzip ${String(gzip).padStart(7)}`);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page, before its scripts: the time the prompt appears, and the time of each keydown.
function clocks() {
  window.zizeClock = {keys: []};
  document.addEventListener('keydown', () => window.zizeClock.keys.push(performance.now()), true);
  new MutationObserver(() => {
    const text = document.getElementById('text');
    if (!window.zizeClock.title && text && text.textContent.includes('Press any key to enter the program.'))
      window.zizeClock.title = performance.now();
  }).observe(document, {subtree: true, childList: true, characterData: true});
}

async function timeOneRun(browser, url) {
  const {tab} = await openPage(browser, url, {beforeLoad: clocks});
  await waitForText(tab, (s) => s.lines[6].startsWith(PROMPT));
  await tab.evaluate(() => {
    const show = window.zizePage.showPicture;
    window.zizePage.showPicture = function(...args) {
      show.apply(this, args);
      if (window.zizeClock.picture) return;
      window.zizeClock.picture = performance.now();
      requestAnimationFrame(() => { window.zizeClock.frame = performance.now(); });
    };
  });
  await tab.keyboard.type('ab');
  await tab.waitForFunction(() => window.zizeClock.frame !== undefined, {timeout: 15000});
  const clock = await tab.evaluate(() => window.zizeClock);
  await tab.close();
  return {title: clock.title, picture: clock.picture - clock.keys[1], frame: clock.frame - clock.keys[1]};
}

// utime + stime of the browser and all its descendants, in seconds.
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
  let ticks = 0;
  for (const [pid, t] of times) if (inTree(pid)) ticks += t;
  return ticks / 100;
}

async function idle(tab, session, rootPid, what) {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const task0 = await task();
  const cpu0 = browserCpu(rootPid);
  await new Promise((resolve) => setTimeout(resolve, IDLE * 1000));
  const taskMs = (await task() - task0) * 1000;
  const cpuMs = (browserCpu(rootPid) - cpu0) * 1000;
  console.log(`  ${what.padEnd(28)} page main thread ${taskMs.toFixed(1)} ms, all browser processes ${cpuMs.toFixed(0)} ms ` +
              `(${(cpuMs / IDLE / 10).toFixed(2)} % of a core)`);
}

const site = await serveSite();
const browser = await startBrowser();
try {
  console.log(`Sizes (${SITE}):`);
  sizes();
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await timeOneRun(browser, site.url));
  console.log(`Times, median of ${RUNS} runs (ms):`);
  console.log(`  load to title                ${median(runs.map((r) => r.title)).toFixed(1)}`);
  console.log(`  second key to first picture  ${median(runs.map((r) => r.picture)).toFixed(1)} (drawn), ` +
              `${median(runs.map((r) => r.frame)).toFixed(1)} (next frame)`);
  console.log(`Waiting for a key, over ${IDLE} s:`);
  const {tab} = await openPage(browser, site.url);
  const session = await tab.createCDPSession();
  await session.send('Performance.enable');
  const rootPid = browser.process().pid;
  await waitForText(tab, (s) => s.lines[6].startsWith(PROMPT));
  await idle(tab, session, rootPid, 'title, before any key');
  await tab.keyboard.press('a');
  await idle(tab, session, rootPid, 'title, after its first key');
  await tab.keyboard.press('b');
  await idle(tab, session, rootPid, 'key loop, first 10 s');
  await idle(tab, session, rootPid, 'key loop, the next 10 s');
} finally {
  await stopBrowser(browser);
  site.server.close();
}
