// Playing in the browser as on the desktop:
// - the first frame after the cover's click shows the five buttons, the blue well (where the
//   game's layout puts it for the page's size) with the first block at the top, and the score 0;
// - Left moves the falling block one column, Up turns it a quarter.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, waitFor, waitTick, VIEWPORT } from './lib/session.mjs';
import {
  BLACK,
  buttonShown,
  cellRows,
  colourShare,
  gridCells,
  isMoveOf,
  isTurnOf,
  layout,
  scoreDigit,
} from './lib/picture.mjs';

const s = gameScenario();

// The squares shown once the well differs from before, looked at until 400 ms after a key: the
// page draws the key's frame in a task after the key's own, which a screenshot taken at once can
// come before. Well inside the 500 ms between two clock ticks, so that a key the game heard only
// at the next tick still fails. The squares of the last look when nothing changed.
async function changedFrom(game, before, what) {
  let cells = before;
  await waitFor(
    async () => {
      cells = gridCells(await game.shot(what), game.board);
      return cells !== before ? cells : null;
    },
    0.4,
    `nothing changed after ${what}`,
  ).catch(() => null);
  return cells;
}

test('the first frame: the five buttons, the well with the first block, the score 0', () =>
  step(s, async () => {
    const { game } = s;
    const img = game.firstFrame;
    const b = game.board;
    note(`the cover asked for the click ${game.askedAt - game.openedAt} ms after the page was opened, the first frame came ${game.firstFrameAt - game.clickedAt} ms after the click; square ${b.C} at ${b.BL},${b.BT}`);
    assert.deepEqual(b, layout(VIEWPORT.width, VIEWPORT.height), "the well is not where the game's layout puts it");

    const cells = gridCells(img, b);
    // The block spawns in rows 0 and 1, columns 3 to 6, and falls a row every 500 ms.
    const lowest = 2 + Math.floor((game.firstFrameAt - game.clickedAt) / 500);
    assert.equal(cells.split(' ').length, 4, `the well shows more than one block: ${cells}`);
    for (const cell of cells.split(' ')) {
      const [x, y] = cell.split(',').map(Number);
      assert.ok(x >= 3 && x <= 6 && y <= lowest, `the first block is not where it spawns: ${cells}`);
    }

    // The buttons, in rows 1, 3, 5, 7 and 9 of the menu column (squares 1 to 5), black between
    // them: NEW GAME, FULL SCREEN off, HIGH SCORES off, SOUND on, and the fifth.
    const shown = [0, 1, 2, 3, 4].map((i) => buttonShown(img, b, i));
    assert.deepEqual(shown, ['NewGame', 'FullScreenOff', 'HighScoresOff', 'SoundOn', 'Exit'], 'the menu');
    for (const row of [2, 4, 6, 8]) {
      assert.equal(colourShare(img, b.C, row * b.C, 5 * b.C, b.C, BLACK), 1, `menu row ${row} is not black`);
    }

    // The score 0: a digit in the score box's last column, nothing in the one before.
    assert.ok(scoreDigit(img, b, 15), "no digit in the score box's last column");
    assert.ok(!scoreDigit(img, b, 14), 'the score shows more than one digit');
  }));

test('Left moves the block one column, Up turns it', () =>
  step(s, async () => {
    const { game } = s;
    let before = await waitTick(game);
    await game.page.keyboard.press('ArrowLeft');
    let after = await changedFrom(game, before, 'after-left');
    assert.ok(isMoveOf(before, after, -1), `Left: the block went from ${before} to ${after}`);

    // Every block can turn once its pivot has left row 1. A block that gets low before the turn
    // is seen is replaced by a new game (its button: Ctrl+N is the browser's), so that the well
    // holds nothing but the falling block.
    const end = Date.now() + 20000;
    while (Date.now() < end) {
      before = await waitTick(game);
      const rows = cellRows(before);
      if (Math.max(...rows) >= 14) {
        await game.clickButton(0);
        continue;
      }
      if (Math.min(...rows) < 3) continue;
      await game.page.keyboard.press('ArrowUp');
      after = await changedFrom(game, before, 'after-up');
      // The square block turns into a copy of itself one row up; a tick in between would hide that.
      if (isMoveOf(before, after, 0)) continue;
      assert.ok(isTurnOf(before, after), `Up: the block went from ${before} to ${after}, which is no quarter turn`);
      return;
    }
    assert.fail(`Up did not turn the block: still ${after}`);
  }));
