// SPDX-License-Identifier: GPL-2.0-or-later
// The page as visitors meet it, in the browser ZIZE_BROWSER names: keys wherever the focus is on
// the page and while it loads, a phone with only a touch screen (Chromium, which emulates touch),
// offline after one visit, a strict Content-Security-Policy, and the messages when the program
// cannot run. Pictures are compared at every page pixel with the replay tool's page.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import zlib from 'node:zlib';
import {describe, it} from 'node:test';

import {
  assertShows, axeFindings, drawnPage, FIREFOX, openPage, PAGE_WIDTH, POLICY, replay, serveSite, SITE, textScreen, waitForText,
  withSiteAndBrowser,
} from './support.mjs';

const PROMPT = 'Press any key to enter the program. F1 for help within the program.';
const F1 = [0, 59];
const codesOf = (text) => [...text].map((c) => c.charCodeAt(0));
const atTitle = (s) => s.lines[6] === PROMPT.padEnd(80);

let site;
let browser;
withSiteAndBrowser((served, started) => {
  [site, browser] = [served, started];
});


// A server of the test's own, whose origin no service worker has seen: `settings` as serveSite has them.
async function ownSite(settings) {
  const own = await serveSite();
  Object.assign(own, settings);
  return own;
}

const failure = (tab) => tab.waitForFunction(() => document.getElementById('failure')?.textContent, {timeout: 15000})
    .then((handle) => handle.jsonValue());

describe('the page for every visitor', () => {
  it('takes keys wherever the focus is on the page (after the Save button, the bar, the body) and says when it has none', async () => {
    const {tab, problems} = await openPage(browser, site.url);
    await waitForText(tab, atTitle);
    await tab.keyboard.type('ab');
    await assertShows(tab, [], 'the home view');
    await tab.click('#hint');
    await tab.keyboard.type('+');
    await assertShows(tab, codesOf('+'), 'a key after clicking the bar');
    const hint = await tab.evaluate(() => document.getElementById('hint').textContent);
    assert.match(hint, /zoom/, 'the hint names the picture\'s keys');
    // (Firefox then shows its downloads, which take the focus from the page.)
    await tab.click('#save');
    await tab.keyboard.type('+');
    await assertShows(tab, codesOf('++'), 'a key after clicking Save');
    await tab.evaluate(() => document.activeElement.blur());
    await tab.keyboard.type('6');
    await assertShows(tab, codesOf('++6'), 'a key with the focus on the body');
    // Another tab in front: the keys go elsewhere, and the hint says so until the page is back.
    const hintSays = () => tab.evaluate(() => document.getElementById('hint').textContent);
    const other = await browser.newPage();
    await other.bringToFront();
    await tab.waitForFunction(() => document.getElementById('hint').textContent.startsWith('Keys go to the browser'));
    await tab.bringToFront();
    await tab.waitForFunction(() => !document.getElementById('hint').textContent.startsWith('Keys go'));
    assert.match(await hintSays(), /zoom/);
    await other.close();
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('takes the whole page to the whole screen, the bar and the keys with it, and leaves it when the program ends', async () => {
    // (Firefox, at a pixel ratio of 1, with a picture as large as the page's to read it back.)
    const {tab, problems} = await openPage(browser, site.url, FIREFOX ? {...phoneOfSize(1000, 800)} : phoneOfSize(390, 844));
    await waitForText(tab, atTitle);
    await tab.keyboard.type('ab+');
    await assertShows(tab, codesOf('+'), 'zoomed in', drawnPage);
    assert.equal(await tab.evaluate(() => document.fullscreenEnabled), true, 'the browser has a whole screen');
    // A tab the visitor sees: Firefox gives the whole screen to no other.
    await tab.bringToFront();
    await tab.click('#full');
    await tab.waitForFunction(() => document.fullscreenElement !== null || document.getElementById('status').textContent, {timeout: 15000});
    assert.equal(await tab.evaluate(() => document.getElementById('status').textContent), '');
    const inside = await tab.evaluate(() => ['bar', 'screen', 'keys'].filter((id) => document.fullscreenElement.contains(document.getElementById(id))));
    assert.deepEqual(inside, ['bar', 'screen', 'keys']);
    await assertShows(tab, codesOf('+'), 'the picture in the whole screen', drawnPage);
    // ESC from the strip; from the keyboard in Chromium, whose Keyboard Lock gives it to the program
    // (Firefox keeps it, and leaves the whole screen itself).
    if (FIREFOX) await tab.click('#keys button[data-code=Escape]');
    else await tab.keyboard.press('Escape');
    await tab.waitForFunction(() => !document.getElementById('again').hidden);
    await tab.waitForFunction(() => document.fullscreenElement === null, {timeout: 15000});
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('paints the newest picture once per frame of the browser, however fast the keys come', async () => {
    const {tab, problems} = await openPage(browser, site.url);
    await waitForText(tab, atTitle);
    await tab.keyboard.type('ab');
    await assertShows(tab, [], 'the home view');
    const counted = await tab.evaluate(() => new Promise((resolve) => {
      const counts = {paints: 0, frames: 0};
      const paint = window.zizePage.paint;
      window.zizePage.paint = function(...args) {
        counts.paints++;
        return paint.apply(this, args);
      };
      const frame = () => {
        counts.frames++;
        if (counts.frames < 30) requestAnimationFrame(frame);
        else resolve(counts);
      };
      requestAnimationFrame(frame);
      // Forty zoom keys at once, as a key held down on a slow machine leaves them.
      for (let i = 0; i < 40; i++) document.dispatchEvent(new KeyboardEvent('keydown', {code: 'NumpadAdd', key: '+'}));
    }));
    assert.ok(counted.paints <= counted.frames, `${counted.paints} paints in ${counted.frames} frames`);
    await assertShows(tab, codesOf('+'.repeat(40)), 'the newest picture');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('keeps the keys typed while the program loads and hands them over in order', async () => {
    const own = await ownSite({wasmDelayMs: 1500});
    try {
      // The page's preload holds the load event back with the program.
      const {tab, problems} = await openPage(browser, own.url, {waitUntil: 'domcontentloaded'});
      assert.equal(await tab.evaluate(() => document.getElementById('hint').textContent), 'Loading…');
      await tab.keyboard.type('ab++6');
      assert.equal(await tab.evaluate(() => window.zizePage.ready), false, 'the keys came before the program');
      await assertShows(tab, codesOf('++6'), 'the keys typed while loading');
      assert.deepEqual(problems, []);
      await tab.close();
    } finally {
      own.stop();
    }
  });

  it('runs under a strict Content-Security-Policy, styled, with the real icon', async () => {
    const own = await ownSite({policy: true});
    try {
      const {tab, problems} = await openPage(browser, own.url, {
        beforeLoad: () => {
          window.violations = [];
          document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective));
        },
      });
      await waitForText(tab, atTitle);
      const look = await tab.evaluate(() => ({
        bar: getComputedStyle(document.getElementById('bar')).backgroundColor,
        text: getComputedStyle(document.getElementById('text')).whiteSpace,
        icon: document.querySelector('link[rel=icon]').getAttribute('href'),
        violations: window.violations,
      }));
      assert.deepEqual(look.violations, []);
      assert.equal(look.bar, 'rgb(28, 28, 28)');
      assert.equal(look.text, 'pre');
      assert.match(look.icon, /^zize-64\.[0-9a-f]{10}\.png$/);
      await tab.keyboard.type('ab+');
      await assertShows(tab, codesOf('+'), 'zoomed in under the policy');
      assert.deepEqual(problems, []);
      await tab.close();
    } finally {
      own.stop();
    }
  });

  it('is served by scripts/web.sh --serve with that policy, as docs/web.md tells web hosts to', async () => {
    const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
    const readme = fs.readFileSync(path.join(root, 'docs', 'web.md'), 'utf8');
    const told = [...readme.matchAll(/add_header Content-Security-Policy "([^"]*)"/g)].map((m) => m[1]);
    assert.ok(told.length > 0 && told.every((p) => p === POLICY), `docs/web.md's server sends ${told}`);
    const server = spawn('python3', [path.join(root, 'src', 'platform', 'web', 'serve_site.py'), SITE, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    try {
      const url = await new Promise((resolve, reject) => {
        server.stdout.on('data', (data) => {
          const found = /http:\/\/localhost:(\d+)\//.exec(String(data));
          if (found) resolve(`http://127.0.0.1:${found[1]}/`);
        });
        server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
      });
      const headers = (name) => new Promise((resolve, reject) => {
        http.get(url + name, (response) => {
          response.resume();
          resolve([response.statusCode, response.headers['content-type'], response.headers['content-security-policy']]);
        }).on('error', reject);
      });
      const wasm = fs.readdirSync(SITE).find((name) => name.endsWith('.wasm'));
      assert.deepEqual(await headers(''), [200, 'text/html', POLICY]);
      assert.deepEqual(await headers(wasm), [200, 'application/wasm', POLICY]);
      assert.deepEqual(await headers('zize-sw.js'), [200, 'text/javascript', POLICY]);
      const {tab, problems} = await openPage(browser, url, {
        beforeLoad: () => {
          window.violations = [];
          document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective));
        },
      });
      await waitForText(tab, atTitle);
      await tab.keyboard.type('ab+');
      await assertShows(tab, codesOf('+'), 'zoomed in from the served site');
      assert.deepEqual(await tab.evaluate(() => window.violations), []);
      assert.deepEqual(problems, []);
      await tab.close();
    } finally {
      server.kill();
    }
  });

  it('reads the text screen to a screen reader without its padding, and the help box\'s lines', async () => {
    const {tab} = await openPage(browser, site.url);
    await waitForText(tab, atTitle);
    const said = await tab.waitForFunction(() => document.getElementById('said').textContent.includes('Press'))
        .then(() => tab.evaluate(() => document.getElementById('said').textContent));
    assert.equal(said, `RUVA\nVersion 7.4.0100  July 13,1996\nSyntax: Zize [options]\n${PROMPT}`);
    const meta = await tab.evaluate(() => document.querySelector('meta[name=description]')?.content ?? '');
    assert.match(meta, /archipelago/);
    // The help box's lines, read from the picture.
    await tab.keyboard.type('ab');
    await tab.keyboard.press('F1');
    await tab.waitForFunction(() => document.getElementById('said').textContent.includes('Zoom IN'));
    const help = await tab.evaluate(() => [document.getElementById('said').textContent,
                                           document.getElementById('picture').getAttribute('aria-label')]);
    assert.equal(help[0].split('\n')[1], '+ --> Zoom IN');
    assert.match(help[1], /^The map, with the text: F1 --> Help Menu; \+ --> Zoom IN;/);
    await tab.close();
  });

  it('says so when the program cannot be loaded: its files missing, or the page opened from disk', async () => {
    const own = await ownSite({missing: /\.wasm$/});
    try {
      const {tab} = await openPage(browser, own.url);
      assert.match(await failure(tab), /could not be loaded \(zize\.[0-9a-f]{10}\.wasm: 404/);
      assert.equal(await tab.evaluate(() => document.getElementById('hint').textContent),
                   'The program could not be loaded.');
      await tab.close();
    } finally {
      own.stop();
    }
    const noRuntime = await ownSite({missing: /^\/zize\.[0-9a-f]{10}\.js$/});
    try {
      const {tab} = await openPage(browser, noRuntime.url);
      assert.match(await failure(tab), /could not be loaded \(zize\.[0-9a-f]{10}\.js did not load\)\. Its script was missing/);
      await tab.close();
    } finally {
      noRuntime.stop();
    }
    // Firefox runs the program from a file on disk; Chromium refuses to fetch it there.
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
    if (FIREFOX)
      await waitForText(tab, atTitle);
    else
      assert.match(await failure(tab), /scripts\/web\.sh --serve/);
    await tab.close();
  });

  it('keeps each build offline where two are served from two folders of one site', async () => {
    // Another build: the same files under another version of the worker.
    const other = fs.mkdtempSync(path.join(os.tmpdir(), 'zize-site-'));
    for (const name of fs.readdirSync(SITE)) fs.copyFileSync(path.join(SITE, name), path.join(other, name));
    const worker = fs.readFileSync(path.join(other, 'zize-sw.js'), 'utf8');
    assert.match(worker, /"zize-[0-9a-f]{10}"/);
    fs.writeFileSync(path.join(other, 'zize-sw.js'), worker.replace(/"zize-[0-9a-f]{10}"/, '"zize-0123456789"'));
    const own = await ownSite({mounts: {'/a/': SITE, '/b/': other}});
    try {
      const tabs = [];
      for (const folder of ['a', 'b']) {
        const {tab, problems} = await openPage(browser, `${own.url}${folder}/`);
        await waitForText(tab, atTitle);
        await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 15000});
        tabs.push([tab, problems]);
      }
      own.stop();
      // The second build's worker took over its folder alone: the first still loads offline.
      for (const [tab, problems] of tabs) {
        await tab.reload();
        await waitForText(tab, atTitle);
        await tab.keyboard.type('ab+');
        await assertShows(tab, codesOf('+'), `zoomed in offline at ${tab.url()}`);
        assert.deepEqual(problems, []);
        await tab.close();
      }
    } finally {
      own.stop();
      fs.rmSync(other, {recursive: true, force: true});
    }
  });

  it('downloads under 45 KB gzipped on a first visit', async () => {
    const own = await ownSite({});
    try {
      const asked = new Set();
      const tab = await browser.newPage();
      tab.on('request', (request) => asked.add(new URL(request.url()).pathname));
      await tab.goto(own.url);
      await waitForText(tab, atTitle);
      // Chromium asks for the manifest and its icon once the page has loaded.
      await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 15000});
      await tab.close();
      let total = 0;
      for (const name of asked)
        total += zlib.gzipSync(fs.readFileSync(path.join(SITE, name === '/' ? 'index.html' : name)), {level: 9}).length;
      assert.ok(total < 45000, `${total} bytes gzipped: ${[...asked].join(' ')}`);
    } finally {
      own.stop();
    }
  });

  it('says so without a script when the page\'s script does not run: missing, or sent as plain text', async () => {
    const shown = (tab) => tab.evaluate(() => {
      const message = document.getElementById('stalled');
      if (!message || message.offsetParent === null) return null;
      const box = message.getBoundingClientRect();
      // Seen, not under the screen's box.
      return message.contains(document.elementFromPoint(box.x + 5, box.y + 5)) ? message.textContent : 'hidden';
    });
    for (const settings of [{missing: /^\/zize-page\./}, {plain: /^\/zize-page\./}]) {
      const own = await ownSite(settings);
      try {
        const tab = await browser.newPage();
        await tab.goto(own.url);
        assert.match(await shown(tab) ?? 'nothing', /script did not run.*[Ll]oad the page again/s, String(Object.entries(settings)));
        await tab.close();
      } finally {
        own.stop();
      }
    }
    // Where it runs, the message is never seen.
    const {tab, problems} = await openPage(browser, site.url);
    await waitForText(tab, atTitle);
    assert.equal(await shown(tab), null);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('names what failed when the program cannot be loaded, and only a failed download asks to check the connection', async () => {
    const program = String.raw`zize\.[0-9a-f]{10}\.wasm`;
    const cases = [
      ['missing', {missing: /\.wasm$/}, new RegExp(`\\(${program}: 404.*\\)\\. The site does not have it`)],
      ['refused by the policy', {policy: "default-src 'self'; script-src 'self'"}, /Content-Security-Policy forbids compiling WebAssembly.*'wasm-unsafe-eval'/],
      ['not WebAssembly', {garbled: /\.wasm$/}, new RegExp(`\\(${program}: .*\\)\\. The file is not a program this browser can run`)],
      // The server gone while the program is on its way.
      ['not downloaded', {wasmDelayMs: 3000, stopped: true}, new RegExp(`\\(${program}: .*\\)\\. Check the connection`)],
    ];
    for (const [what, {stopped, ...settings}, wanted] of cases) {
      const own = await ownSite(settings);
      try {
        const {tab} = await openPage(browser, own.url, {waitUntil: 'domcontentloaded'});
        if (stopped) own.stop();
        const said = await failure(tab);
        assert.match(said, wanted, what);
        if (!stopped) assert.doesNotMatch(said, /connection/, what);
        await tab.close();
      } finally {
        own.stop();
      }
    }
  });

  it('offers a new version once its worker waits, and takes it by loading the page again whole', async () => {
    // The next build: another worker version, and a page that says which build it is.
    const next = fs.mkdtempSync(path.join(os.tmpdir(), 'zize-site-'));
    for (const name of fs.readdirSync(SITE)) fs.copyFileSync(path.join(SITE, name), path.join(next, name));
    const worker = fs.readFileSync(path.join(next, 'zize-sw.js'), 'utf8');
    fs.writeFileSync(path.join(next, 'zize-sw.js'), worker.replace(/"zize-[0-9a-f]{10}"/, '"zize-0123456789"'));
    const index = fs.readFileSync(path.join(next, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(next, 'index.html'), index.replace('<head>', '<head>\n<meta name="build" content="next">'));
    const own = await ownSite({mounts: {'/': SITE}});
    try {
      const {tab, problems} = await openPage(browser, own.url);
      await waitForText(tab, atTitle);
      await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 15000});
      const offered = () => tab.evaluate(() => !document.getElementById('update').hidden);
      assert.equal(await offered(), false, 'no new version on the first visit');
      // The site updated: a reload still shows this version, and offers the next.
      own.mounts = {'/': next};
      await tab.reload();
      await waitForText(tab, atTitle);
      await tab.waitForFunction(() => !document.getElementById('update').hidden, {timeout: 15000});
      const build = () => tab.evaluate(() => document.querySelector('meta[name=build]')?.content ?? 'first');
      assert.equal(await build(), 'first', 'the page still the version it was');
      assert.match(await tab.evaluate(() => document.getElementById('update').textContent), /A new version is ready/);
      await tab.keyboard.type('ab+');
      await assertShows(tab, codesOf('+'), 'the program runs on meanwhile');
      // (The address's keys put in place first, which the wait would take for the navigation.)
      await tab.waitForFunction(() => location.hash === '#keys=97.98.43');
      await Promise.all([tab.waitForNavigation(), tab.click('#take')]);
      // The address keeps the view, as a reload does.
      await assertShows(tab, codesOf('+'), 'the view, in the new version');
      assert.equal(await build(), 'next', 'the page loaded again as the new version');
      const caches = await tab.evaluate(() => caches.keys());
      assert.ok(caches.length === 1 && caches[0].startsWith('zize-0123456789 '), `the caches: ${caches}`);
      assert.equal(await offered(), false);
      // Offline, the new version alone.
      own.stop();
      await tab.reload();
      await assertShows(tab, codesOf('+'), 'the view, the new version offline');
      assert.equal(await build(), 'next');
      await tab.keyboard.type('+');
      await assertShows(tab, codesOf('++'), 'zoomed in, the new version offline');
      assert.deepEqual(problems, []);
      await tab.close();
    } finally {
      own.stop();
      fs.rmSync(next, {recursive: true, force: true});
    }
  });

  it('loads and runs offline after one visit', async () => {
    // A server of its own, which goes away.
    const own = await ownSite({});
    const {tab, problems} = await openPage(browser, own.url);
    await waitForText(tab, atTitle);
    await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 15000});
    own.stop();
    await tab.reload();
    await waitForText(tab, atTitle);
    await tab.keyboard.type('ab+');
    await assertShows(tab, codesOf('+'), 'zoomed in offline');
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('the view as a link', () => {
  const couldNot = /^The link's view could not be used \((.*)\): the program starts as usual\.$/;
  // The link's keys; the codes the picture is drawn with after the title has taken its own (null:
  // the title is still shown); why the link cannot be used, if it cannot.
  const cases = [
    ['empty', '', null, null],
    ['one code', '97', null, null],
    ['the title passed', '97.98', [], null],
    ['a deep zoom of 300 keys', '97.98.43x300', codesOf('+'.repeat(300)), null],
    ['the help box, panned and zoomed', '0.59.43.54x3.50.0.59', [...codesOf('+6662'), ...F1], null],
    ['the other page shown', '97.98.43.0.62', [...codesOf('+'), 0, 62], null],
    ['malformed', '97.98.43x', null, /not written as this page writes/],
    ['too long', Array(700).fill('43').join('.'), null, /too long/],
    ['too many keys', '97.98.43x9999', null, /too many keys/],
    ['a code past 255', '97.98.300', null, /keys the program does not take/],
    ['ESC, which would end the program', '97.98.43.27', null, /keys the program does not take/],
    ['hostile', '%3Cscript%3Ealert(1)%3C/script%3E', null, /not written as this page writes/],
  ];
  for (const [what, keys, codes, why] of cases) {
    it(`opens a link of ${what}${why ? ' as the program starts, saying it could not be used' : ''}`, async () => {
      const {tab, problems} = await openPage(browser, `${site.url}#keys=${keys}`);
      const said = () => tab.evaluate(() => document.getElementById('status').textContent);
      if (codes === null) {
        await waitForText(tab, atTitle);
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.equal((await textScreen(tab)).hidden, false, 'the title is shown');
        const line = couldNot.exec(await said());
        if (why) {
          assert.match(line?.[1] ?? `nothing said: ${await said()}`, why);
          assert.equal(await tab.evaluate(() => location.hash), '', 'the address keeps none of it');
        } else {
          assert.equal(await said(), '');
        }
        // The program takes keys as usual: one more title key for the one code the link gave.
        await tab.keyboard.type(keys === '97' ? 'b+' : 'ab+');
        await assertShows(tab, codesOf('+'), 'typed after the link');
      } else {
        await assertShows(tab, codes, `the view of ${what}`);
        assert.equal(await said(), '');
      }
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('keeps the keys typed in the address, run-length coded, for a reload and for Copy link', async () => {
    const {tab, problems} = await openPage(browser, site.url);
    await waitForText(tab, atTitle);
    await tab.keyboard.type('ab++++66');
    await tab.keyboard.press('F1');
    const want = [...codesOf('++++66'), ...F1];
    await assertShows(tab, want, 'typed');
    await tab.waitForFunction(() => location.hash === '#keys=97.98.43x4.54x2.0.59');
    await tab.reload();
    await assertShows(tab, want, 'the same view after a reload');
    await tab.evaluate(() => {
      navigator.clipboard.writeText = async (text) => { window.copied = text; };
    });
    await tab.click('#copy');
    await tab.waitForFunction(() => window.copied);
    assert.equal(await tab.evaluate(() => window.copied), `${site.url}#keys=97.98.43x4.54x2.0.59`);
    assert.equal(await tab.evaluate(() => document.getElementById('status').textContent), 'Copied the link to this view.');
    // The link opened in a new tab shows the same view.
    const {tab: other, problems: otherProblems} = await openPage(browser, await tab.evaluate(() => window.copied));
    await assertShows(other, want, 'the copied link in another tab');
    await other.close();
    // ESC ends the program: no view is left for the address to keep.
    await tab.keyboard.press('Escape');
    await tab.keyboard.press('Escape');
    await tab.waitForFunction(() => location.hash === '');
    assert.deepEqual([...problems, ...otherProblems], []);
    await tab.close();
  });

  it('hands the view\'s link to the browser\'s share sheet where it has one, and says nothing when it is cancelled', async () => {
    // The share sheet, as a phone's browser has it: the first one is cancelled, the next one shares.
    const {tab, problems} = await openPage(browser, site.url, {beforeLoad: () => {
      window.shared = [];
      Object.defineProperty(Navigator.prototype, 'share', {configurable: true, value: async (data) => {
        window.shared.push(data);
        if (window.shared.length === 1) throw new DOMException('Share canceled', 'AbortError');
      }});
    }});
    await waitForText(tab, atTitle);
    await tab.keyboard.type('ab++6');
    await assertShows(tab, codesOf('++6'), 'typed');
    assert.equal(await tab.evaluate(() => document.getElementById('copy').textContent), 'Share link');
    // At once after the keys: the link is made current for the sheet.
    await tab.keyboard.type('2');
    await tab.click('#copy');
    await tab.waitForFunction(() => window.shared.length === 1);
    await tab.click('#copy');
    await tab.waitForFunction(() => window.shared.length === 2);
    const link = `${site.url}#keys=97.98.43x2.54.50`;
    assert.deepEqual(await tab.evaluate(() => window.shared), [{title: 'Zize', url: link}, {title: 'Zize', url: link}]);
    assert.equal(await tab.evaluate(() => document.getElementById('status').textContent), '', 'nothing said of a cancelled sheet');
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

// The table of gestures every screen's pointer test shares: each case's gestures with the mouse
// (a pinch with two fingers, in Chromium, which emulates touch) end on the picture of its keys,
// and give no code but theirs.
describe('the pointer on the picture', () => {
  const table = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'data', 'pointer_gestures.txt'), 'utf8');
  const cases = table.split('\n').filter((line) => line.trim() && !line.startsWith('#'))
      .map((line) => line.split('|').map((field) => field.trim()));
  // "+*9 6" as codes.
  const keyCodes = (keys) => keys.split(/\s+/).filter((w) => w).flatMap((w) => {
    const count = w.length > 2 && w[1] === '*' ? Number(w.slice(2)) : 1;
    return Array(count).fill(w.charCodeAt(0));
  });
  const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const settled = (tab) => tab.waitForFunction(() => window.zizeDragSettled(), {timeout: 15000});

  // Each case with the mouse; its drags with a finger too, which go through the same pointer.
  const runs = cases.flatMap((c) => [[...c, 'mouse'], ...(c[2].startsWith('drag') ? [[...c, 'finger']] : [])]);
  for (const [name, setup, gestures, keys, by] of runs) {
    const pinch = gestures.includes('pinch');
    const touch = pinch || by === 'finger';
    it(`${name}: ${gestures}${by === 'finger' ? ', with a finger' : ''}`, {skip: touch && FIREFOX ? 'Firefox over WebDriver BiDi makes no touches' : false}, async () => {
      const {tab, problems} = await openPage(browser, site.url, pinch ? phone : {hasTouch: touch});
      await waitForText(tab, atTitle);
      await tab.keyboard.type(`ab${String.fromCharCode(...keyCodes(setup))}`);
      await assertShows(tab, keyCodes(setup), 'the keys typed first');
      const box = await tab.$eval('#screen', (e) => {
        const r = e.getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
      });
      // The picture's CSS pixels per page pixel, and a page point in whole CSS pixels (as every
      // browser's mouse has them).
      const width = Math.min(box.width, box.height * 4 / 3);
      const unit = {x: width / PAGE_WIDTH, y: width * 3 / 4 / 350};
      const left = box.x + (box.width - width) / 2;
      const top = box.y + (box.height - width * 3 / 4) / 2;
      const client = (x, y) => [Math.round(left + x * unit.x), Math.round(top + y * unit.y)];
      for (const gesture of gestures.split(';').map((g) => g.trim())) {
        const [kind, ...words] = gesture.split(/\s+/);
        const points = words.map((w) => w.split(',').map(Number));
        if (kind === 'wheel') {
          await tab.mouse.move(...client(320, 175));
          await tab.mouse.wheel({deltaY: -100 * Number(words[0])});
        } else if (kind === 'double') {
          await tab.mouse.click(...client(...points[0]), {count: 2});
        } else if (kind === 'pinch') {
          // Two fingers 160 CSS pixels apart, their spread multiplied by the ratio in ten steps.
          const [x, y] = client(320, 175);
          const to = 80 * Number(words[0]);
          const a = await tab.touchscreen.touchStart(x - 80, y);
          const b = await tab.touchscreen.touchStart(x + 80, y);
          for (let step = 1; step <= 10; step++) {
            const half = 80 + (to - 80) * step / 10;
            await a.move(x - half, y);
            await b.move(x + half, y);
          }
          await a.end();
          await b.end();
        } else if (kind === 'drag') {
          // Half a page pixel past the end, so that the travel is the table's, however the
          // whole CSS pixels fall.
          const [[x0, y0], [x1, y1]] = points;
          const [cx, cy] = client(x0, y0);
          const end = [cx + Math.round((x1 - x0 + Math.sign(x1 - x0) / 2) * unit.x),
                       cy + Math.round((y1 - y0 + Math.sign(y1 - y0) / 2) * unit.y)];
          const moves = Math.max(1, Math.floor(Math.hypot(x1 - x0, y1 - y0) / 4));
          const at = (n) => [Math.round(cx + (end[0] - cx) * n / moves), Math.round(cy + (end[1] - cy) * n / moves)];
          if (by === 'finger') {
            const finger = await tab.touchscreen.touchStart(cx, cy);
            for (let n = 1; n <= moves; n++) {
              await finger.move(...at(n));
              await settled(tab);
            }
            await finger.end();
          } else {
            await tab.mouse.move(cx, cy);
            await tab.mouse.down();
            for (let n = 1; n <= moves; n++) {
              await tab.mouse.move(...at(n));
              await settled(tab);
            }
            await tab.mouse.up();
          }
          await settled(tab);
        } else {
          assert.fail(`unreadable gesture: ${gesture}`);
        }
      }
      const want = [...keyCodes(setup), ...keyCodes(keys)];
      await assertShows(tab, want, `the picture of ${keys}`);
      await settled(tab);
      // The codes the gestures gave, from the address: the keys' own and none other.
      await tab.waitForFunction(() => !location.hash || window.zizePage.keys.text() === location.hash.slice(6), {timeout: 15000});
      const typed = await tab.evaluate(() => window.zizePage.keys.runs);
      for (const [code] of typed) assert.ok([97, 98, ...want].includes(code), `the code ${code} given (${JSON.stringify(typed)})`);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('leaves the title screen to the keys, and the wheel with Ctrl to the browser\'s zoom', async () => {
    const {tab, problems} = await openPage(browser, site.url, {beforeLoad: () => {
      window.addEventListener('wheel', (e) => { window.wheels = [...(window.wheels ?? []), e.defaultPrevented]; });
    }});
    await waitForText(tab, atTitle);
    // On the title: a double click, a drag and the wheel give no code.
    await tab.mouse.click(500, 400, {count: 2});
    await tab.mouse.move(300, 300);
    await tab.mouse.down();
    await tab.mouse.move(400, 350, {steps: 10});
    await tab.mouse.up();
    await tab.mouse.wheel({deltaY: -300});
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal((await textScreen(tab)).hidden, false, 'the title is still shown');
    assert.deepEqual(await tab.evaluate(() => window.zizePage.keys.runs), []);
    await tab.keyboard.type('ab+');
    await assertShows(tab, codesOf('+'), 'the keys leave the title');
    await tab.keyboard.down('Control');
    await tab.mouse.wheel({deltaY: 100});
    await tab.keyboard.up('Control');
    await tab.mouse.wheel({deltaY: 100});
    // The browser may zoom the page meanwhile: the codes tell what the program was given.
    await tab.waitForFunction(() => window.zizePage.keys.text() === '97.98.43.45', {timeout: 15000});
    assert.deepEqual(await tab.evaluate(() => window.wheels), [false, false, true], 'only the wheel in the picture without Ctrl is taken');
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

// Chromium emulates a phone's touch screen; Firefox over WebDriver BiDi does not.
describe('the page on a phone', {skip: FIREFOX}, () => {
  const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

  it('leaves the title with a tap, zooms by a pinch, pans by a drag, shows the help box from the strip', async () => {
    const {tab, problems} = await openPage(browser, site.url, phone);
    await waitForText(tab, atTitle);
    const box = (selector) => tab.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    });
    const screen = await box('#screen');
    const x = screen.x + screen.width / 2;
    const y = screen.y + screen.height / 2;
    await tab.touchscreen.tap(x, y);
    await assertShows(tab, [], 'a tap leaves the title (as F1 does)', drawnPage);
    const {keys, bar, text} = await tab.evaluate(() => ({
      keys: getComputedStyle(document.getElementById('keys')).display,
      bar: document.getElementById('bar').getBoundingClientRect().height,
      text: parseFloat(document.getElementById('text').style.fontSize),
    }));
    assert.equal(keys, 'flex', 'the strip of keys is shown');
    assert.ok(bar < 90, `the bar is compact (${bar} px)`);
    assert.ok(text >= 11, `the title's text is legible (${text} px)`);
    const strip = await box('#keys');
    const picture = await box('#picture');
    assert.ok(strip.y >= picture.y + picture.height, 'the strip is below the picture, not over it');

    // Two fingers apart by 1.3 times their distance: one zoom key.
    const a = await tab.touchscreen.touchStart(x - 40, y);
    const b = await tab.touchscreen.touchStart(x + 40, y);
    for (let step = 1; step <= 4; step++) {
      await a.move(x - 40 - 3 * step, y);
      await b.move(x + 40 + 3 * step, y);
    }
    await a.end();
    await b.end();
    await assertShows(tab, codesOf('+'), 'a pinch zooms in once', drawnPage);

    await tab.tap('#keys button[data-code=F1]');
    await assertShows(tab, [...codesOf('+'), ...F1], 'the strip\'s F1 shows the help box', drawnPage);
    // On its side the strip goes to the right of the picture.
    await tab.setViewport({...phone, width: phone.height, height: phone.width});
    await assertShows(tab, [...codesOf('+'), ...F1], 'the help box, the phone on its side', drawnPage);
    const [side, shown] = [await box('#keys'), await box('#picture')];
    assert.ok(side.x >= shown.x + shown.width - 1 && side.height > side.width, 'the strip is beside the picture');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  // Drags right and down of a finger's travel in CSS pixels, at magnifications from 1 to 20.
  for (const magnification of [1, 6, 20]) {
    it(`moves the picture with the finger at magnification ${magnification}`, async () => {
      const {tab, problems} = await openPage(browser, site.url, phone);
      await waitForText(tab, atTitle);
      const zoom = '+'.repeat(magnification - 1);
      await tab.keyboard.type(`ab${zoom}`);
      await assertShows(tab, codesOf(zoom), 'zoomed in', drawnPage);
      const screen = await tab.$eval('#screen', (e) => {
        const r = e.getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
      });
      const [x, y] = [screen.x + screen.width / 3, screen.y + screen.height / 3];
      const travel = {x: 90, y: 60};
      const finger = await tab.touchscreen.touchStart(x, y);
      for (let i = 1; i <= 30; i++) {
        await finger.move(x + travel.x * i / 30, y + travel.y * i / 30);
        await tab.waitForFunction(() => window.zizeDragSettled());
      }
      await finger.end();
      await tab.waitForFunction(() => window.zizeDragSettled());
      // The pan keys sent, from the address's keys; the picture moved by the magnification for each.
      await tab.waitForFunction((n) => location.hash.startsWith(`#keys=97.98${n ? `.43x${n}` : ''}`) && window.zizeDragSettled(), {}, magnification - 1);
      await new Promise((resolve) => setTimeout(resolve, 400));
      const runs = await tab.evaluate(() => window.zizePage.keys.runs);
      const count = (code) => runs.filter(([c]) => c === code).reduce((sum, [, n]) => sum + n, 0);
      const width = Math.min(screen.width, screen.height * 4 / 3);
      const unit = {x: width / 640, y: width * 3 / 4 / 350};
      const moved = {x: count(54) * magnification * unit.x, y: count(56) * magnification * unit.y};
      for (const axis of ['x', 'y']) {
        assert.ok(Math.abs(moved[axis] - travel[axis]) <= magnification * unit[axis] + 1,
                  `${axis}: the finger went ${travel[axis]} px, the picture ${moved[axis].toFixed(1)} px (${JSON.stringify(runs)})`);
      }
      const codes = (await tab.evaluate(() => window.zizePage.keys.runs)).flatMap(([c, n]) => Array(n).fill(c)).slice(2);
      await assertShows(tab, codes, 'the picture after the drag', drawnPage);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('can be installed, and says what it needs without JavaScript', async () => {
    const {tab} = await openPage(browser, site.url);
    await waitForText(tab, atTitle);
    await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 15000});
    const session = await tab.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await tab.close();
    const plain = await browser.newPage();
    await plain.setJavaScriptEnabled(false);
    await plain.goto(site.url);
    const shown = await plain.$eval('noscript', (e) => e.textContent);
    assert.match(shown, /only with JavaScript/);
    assert.equal(await plain.$eval('#stalled', (e) => e.offsetParent), null, 'one message, not two');
    const bar = await plain.$$eval('#bar > *', (all) => all.filter((e) => e.offsetParent !== null && e.textContent)
        .map((e) => e.id));
    assert.deepEqual(bar, [], 'no hint or button that could not work');
    assert.equal((await textScreen(plain).catch(() => null)), null);
    await plain.close();
  });
});

// A phone's layout, in both browsers: Chromium emulates its touch screen; Firefox, which cannot,
// is told by the media queries the page asks that the only pointer is a finger.
const FINGER_ONLY = () => {
  const ask = window.matchMedia.bind(window);
  window.matchMedia = (query) => {
    if (query === '(pointer: coarse)') return {...ask(query), matches: true};
    if (query === '(any-pointer: fine)') return {...ask(query), matches: false};
    return ask(query);
  };
};
const phoneOfSize = (width, height) => (FIREFOX ? {width, height, beforeLoad: FINGER_ONLY}
  : {width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true});

// Where a finger may tap each of the buttons shown: the points of its box it covers itself (of its
// centre and the corners 2 px in), its box, and the picture's and the page's.
const tappable = (tab) => tab.evaluate(() => [...document.querySelectorAll('button')].filter((b) => b.offsetParent !== null)
    .map((b) => {
      const r = b.getBoundingClientRect();
      const points = [[r.x + r.width / 2, r.y + r.height / 2], [r.left + 2, r.top + 2], [r.right - 2, r.top + 2],
                      [r.left + 2, r.bottom - 2], [r.right - 2, r.bottom - 2]];
      const picture = document.getElementById('picture').getBoundingClientRect();
      return {
        name: b.textContent, strip: b.parentElement.id === 'keys', box: {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height},
        covered: points.filter(([x, y]) => !b.contains(document.elementFromPoint(x, y))).length,
        overPicture: r.left < picture.right && r.right > picture.left && r.top < picture.bottom && r.bottom > picture.top,
        page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight, innerWidth, innerHeight],
      };
    }));

describe('the page on a small screen', () => {
  // A small window, and phones on their side.
  const sizes = [['480 x 360', {width: 480, height: 360}], ['320 x 240', {width: 320, height: 240}],
                 ['200 x 150', {width: 200, height: 150}], ['a phone 844 x 390', phoneOfSize(844, 390)],
                 ['a phone 640 x 360', phoneOfSize(640, 360)]];
  for (const [what, size] of sizes) {
    it(`at ${what} keeps the text at least 11 px and the bar to two lines`, async () => {
      const {tab, problems} = await openPage(browser, site.url, size);
      await waitForText(tab, atTitle);
      await tab.waitForFunction(() => document.getElementById('text').style.fontSize !== '');
      const shown = await tab.evaluate(() => {
        const bar = document.getElementById('bar');
        const line = parseFloat(getComputedStyle(bar).lineHeight) || parseFloat(getComputedStyle(bar).fontSize) * 1.25;
        return {text: parseFloat(getComputedStyle(document.getElementById('text')).fontSize),
                bar: bar.getBoundingClientRect().height, screen: document.getElementById('screen').getBoundingClientRect().height,
                buttons: [...bar.querySelectorAll('button')].filter((b) => b.offsetParent !== null).map((b) => b.getBoundingClientRect().top),
                line, page: innerHeight};
      });
      assert.ok(shown.text >= 11, `the text is ${shown.text} px`);
      assert.equal(new Set(shown.buttons.map(Math.round)).size, 1, `the bar's buttons are on one line: ${shown.buttons}`);
      assert.ok(shown.screen >= shown.page * 0.6, `the screen has ${shown.screen} of ${shown.page} px (the bar ${shown.bar})`);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }
});

// The Layout Instability API is Chromium's alone.
describe('the page while it loads', {skip: FIREFOX}, () => {
  const sizes = [['a desktop 1000 x 800', {width: 1000, height: 800}], ['a desktop 1280 x 720', {width: 1280, height: 720}],
                 ['480 x 360', {width: 480, height: 360}], ['a phone 390 x 844', phoneOfSize(390, 844)],
                 ['a phone 844 x 390', phoneOfSize(844, 390)]];
  for (const [what, size] of sizes) {
    it(`on ${what} moves by a layout shift under 0.05 up to the title`, async () => {
      const {tab, problems} = await openPage(browser, site.url, {
        ...size, waitUntil: 'domcontentloaded',
        beforeLoad: () => {
          window.shifts = [];
          new PerformanceObserver((list) => {
            for (const shift of list.getEntries())
              window.shifts.push([shift.value, shift.sources.map((s) => s.node?.id || s.node?.nodeName).join(' ')]);
          }).observe({type: 'layout-shift', buffered: true});
        },
      });
      await waitForText(tab, atTitle);
      // The title's text and hint painted, and a frame after.
      await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const shifts = await tab.evaluate(() => window.shifts);
      const total = shifts.reduce((sum, [value]) => sum + value, 0);
      assert.ok(total < 0.05, `${total.toFixed(3)}: ${JSON.stringify(shifts)}`);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }
});

describe('the page to axe', () => {
  const sizes = [['1000 x 800', {width: 1000, height: 800}], ['a phone 390 x 844', phoneOfSize(390, 844)],
                 ['a phone 360 x 640', phoneOfSize(360, 640)], ['a phone 844 x 390', phoneOfSize(844, 390)]];
  for (const [what, size] of sizes) {
    it(`finds nothing at ${what} in each of the page's states`, async () => {
      const found = {};
      const look = async (tab, state) => {
        const findings = await axeFindings(tab);
        if (findings.length) found[state] = findings;
      };
      const slow = await ownSite({wasmDelayMs: 1500});
      try {
        const {tab} = await openPage(browser, slow.url, {...size, waitUntil: 'domcontentloaded'});
        await look(tab, 'loading');
        await waitForText(tab, atTitle);
        await look(tab, 'title');
        await tab.keyboard.type('ab+');
        await tab.waitForFunction(() => !document.getElementById('picture').hidden);
        await look(tab, 'picture');
        await tab.keyboard.press('F1');
        await tab.waitForFunction(() => document.getElementById('said').textContent.includes('Zoom IN'));
        await look(tab, 'help box');
        await tab.keyboard.press('Escape');
        await tab.keyboard.press('Escape');
        await tab.waitForFunction(() => !document.getElementById('again').hidden);
        await look(tab, 'ended');
        await tab.close();
      } finally {
        slow.stop();
      }
      const missing = await ownSite({missing: /\.wasm$/});
      try {
        const {tab} = await openPage(browser, missing.url, size);
        await failure(tab);
        await look(tab, 'failed');
        await tab.close();
      } finally {
        missing.stop();
      }
      assert.deepEqual(found, {});
    });
  }
});

describe('the strip of keys on a phone', () => {
  // On its side (the common phone, a small one) and upright.
  for (const [width, height] of [[844, 390], [640, 360], [390, 844]]) {
    it(`at ${width} x ${height} shows every key whole, beside or below the picture, within the page, at least 44 px`, async () => {
      const {tab, problems} = await openPage(browser, site.url, phoneOfSize(width, height));
      await waitForText(tab, atTitle);
      await tab.click('#keys button[data-code=F1]');
      await tab.waitForFunction(() => !document.getElementById('picture').hidden);
      const buttons = await tappable(tab);
      const [pageWidth, pageHeight, viewWidth, viewHeight] = buttons[0].page;
      assert.ok(pageWidth <= viewWidth && pageHeight <= viewHeight, `the page is ${pageWidth} x ${pageHeight}`);
      const strip = buttons.filter((b) => b.strip);
      assert.equal(strip.length, 11, 'the strip\'s keys are shown');
      for (const b of strip) {
        const where = `${b.name} at ${JSON.stringify(b.box)}`;
        assert.ok(b.box.left >= 0 && b.box.top >= 0 && b.box.right <= viewWidth && b.box.bottom <= viewHeight,
                  `${where} lies within the page`);
        assert.equal(b.covered, 0, `${where}: points of it covered by something else`);
        assert.equal(b.overPicture, false, `${where} lies over the picture`);
      }
      // A finger's target is at least 44 px each way: the strip's keys, the bar's buttons, and
      // "Start again" once ESC ended the program.
      const small = (all) => all.filter((b) => b.box.width < 44 || b.box.height < 44).map((b) => `${b.name} ${b.box.width} x ${b.box.height}`);
      assert.deepEqual(small(buttons), []);
      await tab.click('#keys button[data-code=Escape]');
      await tab.waitForFunction(() => !document.getElementById('again').hidden);
      const again = (await tappable(tab)).filter((b) => b.name === 'Start again');
      assert.equal(again.length, 1);
      assert.deepEqual(small(again), []);
      assert.equal(again[0].covered, 0, 'Start again is covered');
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('says on each key what it does: the help box\'s words, or an arrow the way the picture moves', async () => {
    const {tab, problems} = await openPage(browser, site.url, phoneOfSize(390, 844));
    await waitForText(tab, atTitle);
    await tab.click('#keys button[data-code=F1]');
    await tab.waitForFunction(() => !document.getElementById('picture').hidden);
    await tab.click('#keys button[data-code=F1]');
    await tab.waitForFunction(() => document.getElementById('said').textContent.includes('Zoom IN'));
    // The help box's lines, "KEY --> WORDS", as the program drew them.
    const help = new Map((await tab.evaluate(() => document.getElementById('said').textContent)).split('\n')
        .map((line) => /^\s*(\S+)\s+-+>\s+(.*)$/.exec(line)).filter((m) => m).map((m) => [m[1], m[2].toLowerCase()]));
    assert.ok(help.size >= 9, `the help box's lines: ${[...help]}`);
    // What each key shows (a screen reader hears the arrows' words too).
    const keys = await tab.$$eval('#keys button', (all) => all.map((b) => {
      const seen = b.cloneNode(true);
      for (const unseen of seen.querySelectorAll('.unseen')) unseen.remove();
      return {key: b.dataset.key, shown: seen.textContent.replace(/\s+/g, ' ').trim(), kbd: b.querySelector('kbd')?.textContent ?? ''};
    }));
    // Where the picture's lit pixels go when a key is pressed at home, from the replay tool's pages.
    const extent = (codes) => {
      const page = replay(codes);
      let [left, top] = [PAGE_WIDTH, Infinity];
      page.forEach((c, i) => {
        if (!c) return;
        left = Math.min(left, i % PAGE_WIDTH);
        top = Math.min(top, Math.floor(i / PAGE_WIDTH));
      });
      return [left, top];
    };
    const home = extent([]);
    const arrows = {'←': [-1, 0], '→': [1, 0], '↑': [0, -1], '↓': [0, 1]};
    for (const {key, shown, kbd} of keys) {
      const named = {Escape: 'ESC', '-': '-'}[key] ?? key;
      assert.equal(kbd.replace('−', '-'), named, `${shown}: the key as the help box names it`);
      const word = shown.slice(kbd.length).trim();
      const arrow = arrows[word];
      if (arrow) {
        const [left, top] = extent(codesOf(key.repeat(5)));
        assert.deepEqual([Math.sign(left - home[0]), Math.sign(top - home[1])], arrow, `${shown}: the picture moves the arrow's way`);
      } else if (help.has(named)) {
        assert.ok(help.get(named).includes(word.toLowerCase()), `${shown}: the help box says ${help.get(named)}`);
      } else {
        assert.match(word, /^Page [01]$/, `${shown}: one of the page keys`);
      }
    }
    assert.equal(keys.length, 11);
    // A key's name for a screen reader holds what it shows.
    assert.deepEqual(await axeFindings(tab, ['label-content-name-mismatch', 'button-name']), []);
    const hint = await tab.evaluate(() => document.getElementById('hint').textContent);
    assert.match(hint, /Reset.*Help/, 'the hint on a touch screen names home and help');
    assert.deepEqual(problems, []);
    await tab.close();
  });
});
