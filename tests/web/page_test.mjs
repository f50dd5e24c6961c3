// SPDX-License-Identifier: GPL-2.0-or-later
// The web page in a real browser (Debian's Chromium or Firefox ESR, headless, as ZIZE_BROWSER says):
// the title screen as text, two keys into the picture, the pictures compared at every page pixel's
// centre with the replay tool's in-memory page, ESC's empty text screen, the keys left to the
// browser, the failure path without a canvas, the saved pictures.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {describe, it} from 'node:test';

import {PNG} from 'pngjs';

import {
  assertShows, drawnPage, FIREFOX, openPage, PAGE_HEIGHT, PAGE_WIDTH, PALETTE, pixelsScaled, replay, shownPage, textScreen, waitForExact, waitForText,
  withSiteAndBrowser,
} from './support.mjs';

const PROMPT = 'Press any key to enter the program. F1 for help within the program.';
const TITLE = [
  '',
  `${' '.repeat(33)}R U V A`,
  `${' '.repeat(24)}Version 7.4.0100  July 13,1996`,
  '',
  '',
  'Syntax: Zize [options]',
  PROMPT,
];
const F1 = [0, 59];

// The 25 lines of the text screen holding `lines` at the top.
function screenOf(lines) {
  return Array.from({length: 25}, (_, i) => (lines[i] || '').padEnd(80));
}

const codesOf = (text) => [...text].map((c) => c.charCodeAt(0));

let site;
let browser;
withSiteAndBrowser((served, started) => {
  [site, browser] = [served, started];
});


describe('the page', () => {
  it('shows the title, then the pictures the program draws, and an empty text screen after ESC', async () => {
    const {tab, problems} = await openPage(browser, site.url, {width: 1000, height: 800});
    const title = await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    assert.deepEqual(title.lines, screenOf(TITLE));
    assert.deepEqual(title.cursor, [6, PROMPT.length], 'the cursor stays after the prompt');
    assert.equal(title.shown, title.lines.join('\n'), 'the page shows the lines it holds');

    // One key code leaves the title screen up; the second goes on into graphics mode.
    await tab.keyboard.press('a');
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal((await textScreen(tab)).hidden, false, 'one key leaves the title up');
    await tab.keyboard.press('b');
    await assertShows(tab, [], 'the home view (the picture fills the width)');

    await tab.keyboard.type('++');
    await assertShows(tab, codesOf('++'), 'zoomed in twice');

    // A wide window: the picture fills the height, and the page draws it again at its new size.
    await tab.setViewport({width: 1400, height: 700});
    await assertShows(tab, codesOf('++'), 'zoomed in twice, in a wide window');
    await tab.keyboard.press('F1');
    await assertShows(tab, [...codesOf('++'), ...F1], 'the help box');
    await tab.keyboard.type('662');
    await assertShows(tab, [...codesOf('++'), ...F1, ...codesOf('662')], 'panned');

    await tab.keyboard.press('Escape');
    const empty = await waitForText(tab, (s) => !s.hidden);
    assert.deepEqual(empty.lines, screenOf([]), 'ESC leaves an empty text screen');
    assert.deepEqual(empty.cursor, [0, 0]);
    const ended = await tab.evaluate(() => ({
      code: window.zizePage.exitCode,
      again: !document.getElementById('again').hidden,
      focused: document.activeElement.id,
      canvas: !document.getElementById('picture').hidden,
    }));
    assert.deepEqual(ended, {code: 0, again: true, focused: 'again', canvas: false});

    // Starting again from the keyboard: Enter on the button it offers.
    await tab.keyboard.press('Enter');
    await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('shows every device pixel as the program draws it, where the picture is shrunk or enlarged a little', async () => {
    // Windows whose picture is under about 600 pixels tall, where the plan takes the nearest pixel
    // (at 900 x 500 the picture is narrower than the page).
    const sizes = [[800, 600], [1024, 600], [1280, 600], [900, 500]];
    const {tab, problems} = await openPage(browser, site.url, {width: sizes[0][0], height: sizes[0][1]});
    await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    await tab.keyboard.type('ab++');
    await tab.keyboard.press('F1');
    const codes = [...codesOf('++'), ...F1];
    for (const [width, height] of sizes) {
      await tab.setViewport({width, height});
      const stray = await waitForExact(tab, codes);
      assert.deepEqual([stray.wrong, stray.unknown], [0, 0], `at ${width} x ${height}, the first: ${stray.first}`);
    }
    // At a pixel ratio of a fraction the canvas still covers whole device pixels, one to one (in
    // Firefox: Chromium's screenshots at an emulated ratio are scaled themselves).
    for (const ratio of FIREFOX ? [1.25, 1.5] : []) {
      await tab.setViewport({width: 900, height: 500, deviceScaleFactor: ratio});
      await tab.waitForFunction((r) => window.devicePixelRatio === r, {}, ratio);
      await assertShows(tab, codes, `the help box at pixel ratio ${ratio}`, drawnPage);
      assert.equal(await pixelsScaled(tab), 0, `pixels shown otherwise than drawn at pixel ratio ${ratio}`);
    }
    assert.deepEqual(problems, []);
    await tab.close();
  });

  // Chromium's emulated pixel ratio changes what the resolution media queries match but tells no
  // listener, as a move to another screen does.
  const ratioEmulated = FIREFOX ? false : 'Chromium sends no change of the resolution media query when it emulates one';
  it('draws the picture again for the device pixels when the pixel ratio changes and the size does not', {skip: ratioEmulated}, async () => {
    const {tab, problems} = await openPage(browser, site.url, {width: 1000, height: 700, deviceScaleFactor: 2});
    await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    await tab.keyboard.type('ab+');
    const codes = codesOf('+');
    await assertShows(tab, codes, 'zoomed in at pixel ratio 2', drawnPage);
    // Whether the canvas holds one pixel for each of the screen's device pixels.
    const fits = () => {
      const canvas = document.getElementById('picture');
      const box = document.getElementById('screen').getBoundingClientRect();
      const ratio = window.devicePixelRatio;
      return Math.abs(canvas.width - box.width * ratio) <= 1 && Math.abs(canvas.height - box.height * ratio) <= 1;
    };
    // The window moved to another screen: the same size in CSS pixels, half the device pixels, and
    // back.
    for (const ratio of [1, 2]) {
      await tab.setViewport({width: 1000, height: 700, deviceScaleFactor: ratio});
      await tab.waitForFunction((r) => window.devicePixelRatio === r, {}, ratio);
      const fitted = await tab.waitForFunction(fits, {timeout: 5000}).then(() => true, () => false);
      assert.ok(fitted, `the canvas holds the screen's device pixels at pixel ratio ${ratio}`);
      await assertShows(tab, codes, `zoomed in at pixel ratio ${ratio}`, ratio === 1 ? shownPage : drawnPage);
    }
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('keeps from the browser only the keys the program uses, and leaves it the rest', async () => {
    const {tab, problems} = await openPage(browser, site.url);
    await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    await tab.evaluate(() => {
      window.keptKeys = [];
      // After the page's own listener on the document.
      window.addEventListener('keydown', (e) => window.keptKeys.push([e.code, e.defaultPrevented]));
    });
    const withKey = async (modifier, key) => {
      await tab.keyboard.down(modifier);
      await tab.keyboard.press(key);
      await tab.keyboard.up(modifier);
    };
    await tab.keyboard.press('F1');
    await assertShows(tab, [], 'F1 alone leaves the title screen');
    await withKey('Alt', 'KeyX');
    await tab.keyboard.press('PageDown');
    // Alt+Enter is the page's own key: it asks for the whole screen and gives no key code.
    await tab.evaluate(() => {
      window.fullscreenAsked = 0;
      document.documentElement.requestFullscreen = () => {
        window.fullscreenAsked++;
        return Promise.resolve();
      };
    });
    await withKey('Alt', 'Enter');
    await tab.keyboard.press('Tab');
    // The browser's keys, which the program has no command for: zoom out, find, back.
    await withKey('Control', 'Minus');
    await withKey('Control', 'KeyF');
    await withKey('Alt', 'ArrowLeft');
    // Puppeteer's Enter reaches Firefox as the keypad's.
    const kept = (await tab.evaluate(() => window.keptKeys)).map(([code, kept]) => [code.replace('NumpadEnter', 'Enter'), kept]);
    assert.deepEqual(kept, [['F1', true], ['AltLeft', false], ['KeyX', true], ['PageDown', false],
                            ['AltLeft', false], ['Enter', true], ['Tab', false],
                            ['ControlLeft', false], ['Minus', false], ['ControlLeft', false], ['KeyF', false],
                            ['AltLeft', false], ['ArrowLeft', false]]);
    assert.equal(await tab.evaluate(() => window.fullscreenAsked), 1, 'Alt+Enter asks for the whole screen');
    // Alt+X is the code of "-"; the other keys' codes reach only the restore step.
    await assertShows(tab, [0, 45, 0, 81, 31, 6, 0, 155], 'after Alt+X, PgDn and the browser\'s keys');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('saves the picture on screen as zize-001.png and on, at 4:3 in square pixels or with Shift at 640 x 350', async () => {
    const {tab, problems} = await openPage(browser, site.url);
    let folder = browser.downloads;
    if (!folder) {
      folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zize-downloads-'));
      const session = await tab.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
    }
    const saved = async (name) => {
      const file = path.join(folder, name);
      const end = Date.now() + 15000;
      while (!fs.existsSync(file) && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 50));
      // The browser may still be writing it.
      await new Promise((resolve) => setTimeout(resolve, 100));
      return fs.readFileSync(file);
    };
    await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    await tab.keyboard.type('ab+');
    await assertShows(tab, codesOf('+'), 'zoomed in');
    // Puppeteer cannot type Print Screen into Firefox: the button twice there.
    if (FIREFOX)
      await tab.click('#save');
    else
      await tab.keyboard.press('PrintScreen');
    await tab.click('#save');
    const want = replay(codesOf('+'));
    // The size for sharing: 4:3 in square pixels, each pixel the page pixel under its centre (two
    // across, two or three down).
    const bytes = await saved('zize-001.png');
    assert.ok(bytes.equals(await saved('zize-002.png')), 'the button saves the same picture as Print Screen');
    const large = PNG.sync.read(bytes);
    assert.deepEqual([large.width, large.height], [1280, 960]);
    let wrong = 0;
    for (let y = 0; y < 960; y++) {
      for (let x = 0; x < 1280; x++) {
        const c = PALETTE[want[Math.floor((2 * y + 1) * 350 / 1920) * PAGE_WIDTH + Math.floor(x / 2)]];
        const at = 4 * (y * 1280 + x);
        if (large.data[at] !== c[0] || large.data[at + 1] !== c[1] || large.data[at + 2] !== c[2]) wrong++;
      }
    }
    assert.equal(wrong, 0, 'pixels of the shared size that differ from the page');
    const square = bytes.indexOf('pHYs');
    assert.ok(square > 0 && square < bytes.indexOf('IDAT'), 'a pHYs chunk before the image data');
    assert.deepEqual([bytes.readUInt32BE(square + 4), bytes.readUInt32BE(square + 8)], [1, 1]);
    // Shift with the button: the page's own pixels, 1.37 times as tall as wide.
    await tab.keyboard.down('Shift');
    await tab.click('#save');
    await tab.keyboard.up('Shift');
    const small = await saved('zize-003.png');
    const png = PNG.sync.read(small);
    assert.deepEqual([png.width, png.height], [PAGE_WIDTH, PAGE_HEIGHT]);
    wrong = 0;
    for (let i = 0; i < want.length; i++) {
      const c = PALETTE[want[i]];
      if (png.data[4 * i] !== c[0] || png.data[4 * i + 1] !== c[1] || png.data[4 * i + 2] !== c[2]) wrong++;
    }
    assert.equal(wrong, 0, 'pixels that differ from the page');
    const phys = small.indexOf('pHYs');
    assert.deepEqual([small.readUInt32BE(phys + 4), small.readUInt32BE(phys + 8), small[phys + 12]], [48, 35, 0]);
    // Started again, the program goes on with the next number: the browser would otherwise save
    // "zize-001 (1).png".
    await tab.keyboard.press('Escape');
    await tab.waitForFunction(() => window.zizePage.exitCode === 0, {timeout: 15000});
    await tab.keyboard.press('Enter');
    await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    await tab.keyboard.type('ab');
    await assertShows(tab, [], 'the home view after starting again');
    await tab.click('#save');
    assert.equal(PNG.sync.read(await saved('zize-004.png')).width, 1280);
    assert.ok(!fs.existsSync(path.join(folder, 'zize-001 (1).png')));
    fs.rmSync(folder, {recursive: true, force: true});
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('without a canvas gives the graphics layer\'s message below the prompt and ends with 255', async () => {
    const noCanvas = () => {
      HTMLCanvasElement.prototype.getContext = () => null;
    };
    const {tab, problems} = await openPage(browser, site.url, {beforeLoad: noCanvas});
    await waitForText(tab, (s) => s.lines[6] === PROMPT.padEnd(80));
    await tab.keyboard.type('ab');
    await tab.waitForFunction(() => window.zizePage.exitCode !== undefined, {timeout: 15000});
    const screen = await textScreen(tab);
    assert.deepEqual(screen.lines,
                     screenOf([...TITLE, 'BGI Error: Graphics not initialized (use \'initgraph\')']));
    assert.deepEqual(screen.cursor, [9, 0], 'two line breaks follow the message');
    const state = await tab.evaluate(() => [window.zizePage.exitCode, document.getElementById('status').textContent]);
    assert.deepEqual(state, [255, 'zize: no graphics window: the page has no canvas to draw on The program ended with status 255.']);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});
