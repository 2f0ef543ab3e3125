// A game controller in the browser: a pad with the browser's standard layout, connected while the
// game runs, is taken as a controller and acts as the README's table says: the D-pad's left moves
// the falling block one column, A turns it, Start starts a new game, Back switches to full screen
// and back (and leaves the game windowed where the browser would not grant it); unplugged, it is
// let go and the game goes on, played by the keyboard.
//
// Headless Chromium has no pads: an init script gives the page one as the Gamepad API shows it
// (navigator.getGamepads() with the pad in its slot, the gamepadconnected and gamepaddisconnected
// events on the window), whose buttons the test presses; it also plays a browser without the
// player's recent gesture, and one that refuses full screen. The browser gives a page fresh readings
// of a pad with a new timestamp each time it changes: SDL reads a pad again only then.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, sleep, waitFor, waitTick, VIEWPORT } from './lib/session.mjs';
import { buttonShown, cellRows, findBoard, gridCells, isMoveOf, isTurnOf, layout } from './lib/picture.mjs';

// The buttons of the standard layout the test presses (Gamepad API: "standard" mapping).
const A = 0;
const BACK = 8;
const START = 9;
const DPAD_LEFT = 14;

// Runs in the page: window.brikkonPad connects, presses and unplugs a pad of the standard layout
// (17 buttons, 4 axes); window.brikkonPad.reads counts the page's readings of the pads.
function virtualGamepad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = {
    id: 'Brikkon test pad (STANDARD GAMEPAD Vendor: 0000 Product: 0000)',
    index: 0,
    connected: false,
    mapping: 'standard',
    timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons,
    vibrationActuator: null,
  };
  let slots = [];
  const announce = (kind) => {
    const event = new Event(kind);
    Object.defineProperty(event, 'gamepad', { value: pad });
    window.dispatchEvent(event);
  };
  const control = {
    reads: 0,
    connect() {
      pad.connected = true;
      pad.timestamp = performance.now();
      slots = [pad];
      announce('gamepadconnected');
    },
    // A pad unplugged leaves its slot empty: the others keep their places.
    disconnect() {
      pad.connected = false;
      slots = [null];
      announce('gamepaddisconnected');
    },
    // The player's last key or click long past: the page has no gesture to grant full screen by.
    gestureSpent: false,
    // A browser that does not tell the page about gestures (no navigator.userActivation) and
    // refuses full screen without one.
    refuses: false,
    set(button, down) {
      Object.assign(buttons[button], { pressed: down, touched: down, value: down ? 1 : 0 });
      pad.timestamp = performance.now();
    },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value() {
      control.reads++;
      return slots.slice();
    },
  });
  const activation = Object.getOwnPropertyDescriptor(Navigator.prototype, 'userActivation');
  Object.defineProperty(Navigator.prototype, 'userActivation', {
    configurable: true,
    get() {
      if (control.refuses) return undefined;
      return control.gestureSpent ? { isActive: false, hasBeenActive: true } : activation.get.call(this);
    },
  });
  const request = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (...args) {
    if (!control.refuses) return request.apply(this, args);
    document.dispatchEvent(new Event('fullscreenerror'));
    return Promise.reject(new TypeError('Permissions check failed'));
  };
  window.brikkonPad = control;
}

const s = gameScenario({ initScripts: [virtualGamepad] });

const pad = (game, fn, ...args) => game.page.evaluate(([name, a]) => window.brikkonPad[name](...a), [fn, args]);
const padReads = (game) => game.page.evaluate(() => window.brikkonPad.reads);

// A button pressed and let go, as a player taps it.
async function tap(game, button) {
  await pad(game, 'set', button, true);
  await sleep(100);
  await pad(game, 'set', button, false);
}

const isFullScreen = (game) => game.page.evaluate(() => document.fullscreenElement !== null);

// The page windowed, the game drawn for the window, its FULL SCREEN button off.
async function windowedAgain(game, what) {
  let seen = null;
  await waitFor(async () => !(await isFullScreen(game)), 5, `${what}: the page is still full screen`);
  await waitFor(
    async () => {
      const img = await game.shot('windowed');
      const b = findBoard(img);
      const want = layout(VIEWPORT.width, VIEWPORT.height);
      seen = b && { ...b, button: buttonShown(img, b, 1) };
      return seen && ['C', 'BL', 'BT'].every((k) => seen[k] === want[k]) && seen.button === 'FullScreenOff';
    },
    5,
    `${what}: the game is not drawn windowed with its FULL SCREEN button off`,
  );
}

// How often the page read the pads during the next 500 ms.
async function readsOver500ms(game) {
  const before = await padReads(game);
  await sleep(500);
  return (await padReads(game)) - before;
}

// Does what the player does (press, then let go) until the well shows what done(before, after)
// wants (a clock tick after a press shows up as another try); true when it was shown.
async function playUntil(game, { press, release }, done, what) {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    const before = await waitTick(game);
    // A block that has got low is replaced by a new game, so that nothing in the well but the
    // falling block can be taken for it.
    if (Math.max(...cellRows(before)) >= 14) {
      await game.clickButton(0);
      continue;
    }
    await press();
    try {
      // The game reads its pads every 18 ms; a clock tick comes every 500 ms.
      const seen = await waitFor(
        async () => {
          const cells = gridCells(await game.shot(what), game.board);
          return cells !== before ? cells : null;
        },
        0.4,
        `nothing changed after ${what}`,
      ).catch(() => null);
      if (seen && done(before, seen)) return true;
    } finally {
      await release();
    }
    await sleep(100);
  }
  return false;
}

// A button of the pad held down, then let go.
const padButton = (game, button) => ({
  press: () => pad(game, 'set', button, true),
  release: () => pad(game, 'set', button, false),
});

test('a pad connected while the game runs is read; D-pad left moves the block, A turns it', () =>
  step(s, async () => {
    const { game } = s;
    const idle = await readsOver500ms(game);
    await pad(game, 'connect');
    // SDL reads only the pads it opened: the readings start once the game has taken it.
    const reading = await readsOver500ms(game);
    note(`the page read the pads ${idle} times in 500 ms before the pad, ${reading} times after`);
    assert.ok(idle <= 1, `the page read the pads ${idle} times in 500 ms without one`);
    assert.ok(reading >= 5, `the pad was not taken as a controller: read ${reading} times in 500 ms`);

    assert.ok(
      await playUntil(game, padButton(game, DPAD_LEFT), (before, after) => isMoveOf(before, after, -1), 'dpad-left'),
      'D-pad left did not move the block one column to the left',
    );
    // Every block can turn once its pivot has left row 1; the square block turns into itself.
    assert.ok(
      await playUntil(game, padButton(game, A), (before, after) => !isMoveOf(before, after, 0) && isTurnOf(before, after), 'button-a'),
      'A did not turn the block a quarter',
    );
  }));

test('Start starts a new game: the well holds only the new block at the top', () =>
  step(s, async () => {
    const { game } = s;
    // The falling block, once it has fallen a few rows, can only come back to the top as the
    // next game's first block.
    const low = await waitFor(
      async () => {
        const cells = gridCells(await game.shot('falling'), game.board);
        return Math.min(...cellRows(cells)) >= 5 ? cells : null;
      },
      15,
      'the block did not fall to row 5',
    );
    note(`the well before Start: ${low}`);
    await tap(game, START);
    const fresh = await waitFor(
      async () => {
        const cells = gridCells(await game.shot('after-start'), game.board);
        return cells.split(' ').length === 4 && Math.max(...cellRows(cells)) <= 3 ? cells : null;
      },
      3,
      'Start did not begin a new game with an empty well',
    );
    note(`after Start: ${fresh}`);
  }));

// The browser grants full screen only while the page has the player's recent key or click, and a
// pad's button is no such gesture: Back asks at once, while the browser would grant it; when it
// would not, or refuses, the game stays windowed, as when the browser leaves full screen itself.
test('Back switches to full screen and back; without a recent gesture, or refused, the game stays windowed', () =>
  step(s, async () => {
    const { game } = s;
    await tap(game, BACK);
    await waitFor(() => isFullScreen(game), 3, 'Back did not make the page full screen');
    await sleep(1000);
    await tap(game, BACK);
    await windowedAgain(game, 'Back again');

    await game.page.evaluate(() => (window.brikkonPad.gestureSpent = true));
    await tap(game, BACK);
    await sleep(1000);
    await windowedAgain(game, 'Back without a gesture');
    await game.page.evaluate(() => Object.assign(window.brikkonPad, { gestureSpent: false, refuses: true }));
    await tap(game, BACK);
    await sleep(1000);
    await windowedAgain(game, 'Back refused by the browser');
    await game.page.evaluate(() => (window.brikkonPad.refuses = false));
  }));

test('a pad unplugged is let go; the game goes on with the keyboard', () =>
  step(s, async () => {
    const { game } = s;
    await pad(game, 'disconnect');
    await sleep(100);
    const reads = await readsOver500ms(game);
    note(`the page read the pads ${reads} times in 500 ms after the pad was unplugged`);
    assert.ok(reads <= 1, `the pad was not let go: read ${reads} times in 500 ms`);
    const right = { press: () => game.page.keyboard.down('ArrowRight'), release: () => game.page.keyboard.up('ArrowRight') };
    assert.ok(
      await playUntil(game, right, (before, after) => isMoveOf(before, after, 1), 'key-right'),
      'Right did not move the block one column once the pad was unplugged',
    );
  }));
