// Full screen in the browser: F4 asks the browser for it and F4 again leaves it, the well drawn
// in the layout for the screen's size and back, the FULL SCREEN button showing the state; when
// the browser leaves full screen on its own (the player's Esc), the game follows: the button shows
// the windowed state again, the next F4 asks for full screen once more, and the option stored by
// the page's close button is off.
//
// Headless Chromium grants the page's full screen but has no screen to fill and never sees a
// real Esc: the test plays the browser's part, as Chromium does it on a desktop: the page takes
// the screen's size, then full screen begins; the page takes the window's size again, then full
// screen ends. The browser's Esc ends it from outside the page's scripts: the same resize and
// fullscreenchange, through the document's own exitFullscreen as it was before the page's scripts
// ran (a page may watch its own calls of it).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, SCREEN, storageDump, storeValue, waitFor, VIEWPORT } from './lib/session.mjs';
import { boardBlue, buttonShown, findBoard, layout } from './lib/picture.mjs';

// Runs in the page: the browser's window takes the screen's size as full screen begins, and the
// window's again as it ends (through the binding the test gives); window.brikkonBrowserEsc ends
// full screen as the browser's Esc does.
function windowFollowsFullScreen() {
  const request = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = async function (...args) {
    await window.brikkonWindowSize(true);
    return request.apply(this, args);
  };
  const exit = Document.prototype.exitFullscreen;
  Document.prototype.exitFullscreen = async function (...args) {
    await window.brikkonWindowSize(false);
    return exit.apply(this, args);
  };
  const leave = Document.prototype.exitFullscreen;
  window.brikkonBrowserEsc = () => leave.call(document);
}

// Runs in the page: the screen keeps its size whatever the window's, as a desktop's does. The
// browser's emulation makes the screen as large as the page each time the page is resized, and a
// page that asks for full screen sizes its canvas for the screen: the second full screen would be
// sized for the window the page had just been.
function screenKeepsItsSize(size) {
  for (const [name, value] of [['width', size.width], ['height', size.height], ['availWidth', size.width], ['availHeight', size.height]])
    Object.defineProperty(Screen.prototype, name, { get: () => value, configurable: true });
}

const s = gameScenario({
  initScripts: [windowFollowsFullScreen],
  setup: async (context) => {
    await context.addInitScript(screenKeepsItsSize, SCREEN);
    await context.exposeBinding('brikkonWindowSize', ({ page }, full) => page.setViewportSize(full ? SCREEN : VIEWPORT));
  },
});

const isFullScreen = (page) => page.evaluate(() => document.fullscreenElement !== null);

// Where the game may draw on a page of that size, as full screen shows it on the desktop: in the
// layout for the size itself (a screen with that one mode), or in the layout for 640 x 480 scaled
// up to fill it, centred (a screen that offers 640 x 480). In a window only the first. Each place:
// C, the square; BL and BT, the well's corner; ox and oy, where the drawing starts.
function places(size, full) {
  const all = [{ ...layout(size.width, size.height), ox: 0, oy: 0 }];
  if (full) {
    const small = layout(640, 480);
    const scale = Math.min(size.width / 640, size.height / 480);
    const [ox, oy] = [(size.width - 640 * scale) / 2, (size.height - 480 * scale) / 2];
    all.push({ C: small.C * scale, BL: ox + small.BL * scale, BT: oy + small.BT * scale, ox, oy });
  }
  return all;
}

// The page at that size shows the well at one of those places (give or take the rounding of a
// stretched picture); returns the place.
async function shownAt(game, size, full, name) {
  const want = places(size, full);
  let seen = null;
  return waitFor(
    async () => {
      const img = await game.shot(name);
      const b = findBoard(img);
      seen = b;
      const near = (p) => ['C', 'BL', 'BT'].every((k) => Math.abs(b[k] - p[k]) <= Math.max(1.5, p.C / 8));
      return (b && boardBlue(img, b) >= 0.5 && want.find(near)) || null;
    },
    10,
    `the well is not where ${full ? 'full screen on the desktop' : 'the window'} puts it on ${size.width}x${size.height}` +
      ` (${JSON.stringify(want)}; found ${JSON.stringify(seen)})`,
  );
}

// The page is full screen, or not; the game shows its well where full screen or the window puts
// it, and its FULL SCREEN button the state.
async function browserFollows(game, full) {
  await waitFor(async () => (await isFullScreen(game.page)) === full, 5, `the page is ${full ? 'not ' : ''}full screen`);
  const size = full ? SCREEN : VIEWPORT;
  const place = await shownAt(game, size, full, full ? 'full-screen' : 'windowed');
  const want = full ? 'FullScreenOn' : 'FullScreenOff';
  await waitFor(async () => buttonShown(await game.shot('button'), place, 1) === want, 5, `the FULL SCREEN button does not show ${want}`);
}

// What the player does, and whether the page is full screen after it: F4 there and back; F4
// and the browser's Esc; F4 after that Esc asks for full screen again (the game followed the
// browser), and back; once more there and out with Esc, before the page's close button.
const STEPS = [
  ['F4', true],
  ['F4', false],
  ['F4', true],
  ['Esc', false],
  ['F4', true],
  ['F4', false],
  ['F4', true],
  ['Esc', false],
];

test('F4 there and back; the browser leaving full screen; the option stored', () =>
  step(s, async () => {
    const { game } = s;
    for (const [key, full] of STEPS) {
      note(`${key}: ${full ? 'full screen' : 'the window'}`);
      if (key === 'F4') await game.press('F4');
      else await game.page.evaluate(() => window.brikkonBrowserEsc());
      await browserFollows(game, full);
    }
    await game.clickButton(4);
    const stored = await waitFor(
      async () => storeValue(await storageDump(game.page), 'Options', 'FullScreen'),
      10,
      'the close button stored no FullScreen option',
    );
    assert.equal(stored, '0', 'the option stored after the browser left full screen');
  }));
