// Full screen in the browser: F4 asks the browser for it and F4 again leaves it, the well drawn
// in the layout for the screen's size and back, the FULL SCREEN button showing the state; when
// the browser leaves full screen on its own (the player's Esc), the game follows: the button shows
// the windowed state again, the next F4 asks for full screen once more, and the option stored by
// the page's close button is off.
//
// Headless Chromium grants the page's full screen but has no screen to fill and never sees a
// real Esc: the test plays the browser's part, sizing the page to the screen while it is full
// screen and ending full screen as the browser's Esc does (document.exitFullscreen from outside
// the game, which the page sees as the same fullscreenchange).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, storageDump, storeValue, waitFor, VIEWPORT } from './lib/session.mjs';
import { boardBlue, buttonShown, findBoard, layout } from './lib/picture.mjs';

const SCREEN = { width: 1024, height: 768 };
const s = gameScenario();

const isFullScreen = (page) => page.evaluate(() => document.fullscreenElement !== null);

// The page at that size shows the well where the game's layout for that size puts it (give or
// take the rounding of a smaller page stretched to the screen, as full screen on the desktop may
// show it); returns the picture.
async function shownAt(game, size, name) {
  const want = layout(size.width, size.height);
  const near = (a, b) => Math.abs(a - b) <= Math.max(1, want.C / 8);
  return waitFor(
    async () => {
      const img = await game.shot(name);
      const b = findBoard(img);
      return b && near(b.C, want.C) && near(b.BL, want.BL) && near(b.BT, want.BT) && boardBlue(img, b) >= 0.5 ? img : null;
    },
    10,
    `the well is not drawn where the layout for ${size.width}x${size.height} puts it`,
  );
}

// The browser's part: the page fills the screen while it is full screen, the window otherwise.
// Then the game shows its well in the layout for that size, and its FULL SCREEN button the state.
async function browserFollows(game, full) {
  await waitFor(async () => (await isFullScreen(game.page)) === full, 5, `the page is ${full ? 'not ' : ''}full screen`);
  const size = full ? SCREEN : VIEWPORT;
  await game.page.setViewportSize(size);
  await shownAt(game, size, full ? 'full-screen' : 'windowed');
  const b = layout(size.width, size.height);
  const want = full ? 'FullScreenOn' : 'FullScreenOff';
  await waitFor(async () => buttonShown(await game.shot('button'), b, 1) === want, 5, `the FULL SCREEN button does not show ${want}`);
}

test('F4 there and back; the browser leaving full screen; the option stored', () =>
  step(s, async () => {
    const { game } = s;
    note('F4 there and back');
    await game.press('F4');
    await browserFollows(game, true);
    await game.press('F4');
    await browserFollows(game, false);

    note("F4, then the browser's Esc");
    await game.press('F4');
    await browserFollows(game, true);
    await game.page.evaluate(() => document.exitFullscreen());
    await browserFollows(game, false);

    note('F4 after Esc asks for full screen again');
    await game.press('F4');
    await browserFollows(game, true);
    await game.press('F4');
    await browserFollows(game, false);

    note("once more full screen, Esc, and the page's close button");
    await game.press('F4');
    await browserFollows(game, true);
    await game.page.evaluate(() => document.exitFullscreen());
    await browserFollows(game, false);
    await game.clickButton(4);
    const stored = await waitFor(
      async () => storeValue(await storageDump(game.page), 'Options', 'FullScreen'),
      10,
      'the close button stored no FullScreen option',
    );
    assert.equal(stored, '0', 'the option stored after the browser left full screen');
  }));
