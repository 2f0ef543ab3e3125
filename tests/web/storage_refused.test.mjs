// Storage that refuses every write (as in a private window, with storage disabled or the quota
// used up: localStorage's setItem and IndexedDB's writes throw): the game starts and plays; a
// game that ends with a place in the table brings the name prompt; the player is told once, in
// one error box; once it is closed the game goes on (its clock, a new game) and the entry is
// shown from memory.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, sleep, waitFor } from './lib/session.mjs';
import { boardBlue, gridCells, tableRowRed } from './lib/picture.mjs';

function refuseWrites() {
  const refuse = () => {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  };
  Storage.prototype.setItem = refuse;
  IDBObjectStore.prototype.put = refuse;
  IDBObjectStore.prototype.add = refuse;
}

const s = gameScenario({ initScripts: [refuseWrites] });

test('storage that refuses writes: the game goes on, one error box', () =>
  step(s, async () => {
    const { game } = s;
    await game.press('m', 'o', 'x', 't', 'u', 'l');
    note('blocks dropped to the end of the game');
    await game.holdKey('ArrowDown', () => game.promptShown(), 40, 'no name prompt');
    await game.page.keyboard.type('Ann', { delay: 40 });
    await game.page.keyboard.press('Enter');

    // The prompt goes and the error box comes in its place (or the browser's own box).
    const kind = await waitFor(
      async () => (game.boxes.length > 0 ? 'browser' : (await game.dialogKind()) === 'box' && 'box'),
      10,
      'no error box after the name was confirmed',
    );
    note(`the error box: ${kind === 'browser' ? game.boxes[0] : 'drawn by the game'}`);
    if (kind === 'box') {
      await game.page.keyboard.press('Enter');
      await game.waitDialogGone(5, 'error box');
    }

    note('the game goes on');
    await sleep(3000);
    assert.equal(await game.dialogShown(), null, 'a second box came');
    assert.ok(game.boxes.length <= 1, `the browser showed ${game.boxes.length} boxes`);
    await game.clickButton(0);
    const b = game.board;
    const first = await waitFor(
      async () => {
        const cells = gridCells(await game.shot('new-game'), b);
        return cells.split(' ').length === 4 ? cells : null;
      },
      5,
      'NEW GAME did not start a new game',
    );
    await waitFor(async () => gridCells(await game.shot('tick'), b) !== first || null, 5, "the new game's block did not fall");
    await game.clickButton(2);
    await waitFor(async () => boardBlue(await game.shot('high-scores'), b) === 0 || null, 5, 'HIGH SCORES did not show the table');
    assert.ok(tableRowRed(await game.shot('high-scores'), b, 0), 'the entry is not shown from memory');
    assert.equal(await game.dialogShown(), null, 'a second box came');
  }));
