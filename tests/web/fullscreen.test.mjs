// Full screen in the browser: F4 asks the browser for it and F4 again leaves it; when the
// browser leaves it on its own (the player's Esc), the game follows: the FULL SCREEN button
// shows the windowed state again, the next F4 asks for full screen once more, and the option
// stored by the page's close button is off.
//
// Headless Chromium grants the page's full screen but has no screen to fill and never sees a
// real Esc: the test plays the browser's part, sizing the page to the screen while it is full
// screen and ending full screen as the browser's Esc does (document.exitFullscreen from outside
// the game, which the page sees as the same fullscreenchange).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, sleep, storageDump, storeValue, waitFor, VIEWPORT } from './lib/session.mjs';
import { boardBlue, crop, findBoard, layout } from './lib/picture.mjs';

const SCREEN = { width: 1024, height: 768 };
const s = gameScenario();

const isFullScreen = (page) => page.evaluate(() => document.fullscreenElement !== null);

// The page at that size shows the well where the game's layout for that size puts it; returns
// the picture.
async function shownAt(game, size, name) {
  const want = layout(size.width, size.height);
  return waitFor(
    async () => {
      const img = await game.shot(name);
      const b = findBoard(img);
      return b && b.C === want.C && b.BL === want.BL && b.BT === want.BT && boardBlue(img, b) >= 0.5 ? img : null;
    },
    10,
    `the well is not drawn where the layout for ${size.width}x${size.height} puts it`,
  );
}

// The FULL SCREEN button (the second) in a picture of the windowed page.
const fullScreenButton = (img, b) => crop(img, b.C, 3 * b.C, 5 * b.C, b.C);

// The browser's part: the page fills the screen while it is full screen, the window otherwise.
async function browserFollows(game, full) {
  await waitFor(async () => (await isFullScreen(game.page)) === full, 5, `the page is ${full ? 'not ' : ''}full screen`);
  await game.page.setViewportSize(full ? SCREEN : VIEWPORT);
  return shownAt(game, full ? SCREEN : VIEWPORT, full ? 'full-screen' : 'windowed');
}

test('F4 there and back; the browser leaving full screen; the option stored', () =>
  step(s, async () => {
    const { game } = s;
    const windowedButton = fullScreenButton(game.firstFrame, game.board);

    note('F4 there and back');
    await game.press('F4');
    await browserFollows(game, true);
    await game.press('F4');
    let img = await browserFollows(game, false);
    assert.ok(fullScreenButton(img, game.board).equals(windowedButton), 'back in the window, FULL SCREEN still shows on');

    note("F4, then the browser's Esc");
    await game.press('F4');
    await browserFollows(game, true);
    await game.page.evaluate(() => document.exitFullscreen());
    img = await browserFollows(game, false);
    await sleep(300);
    img = await game.shot('after-esc');
    assert.ok(fullScreenButton(img, game.board).equals(windowedButton), 'after Esc, FULL SCREEN still shows on');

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
