// A game that earns a place in the table, in the browser:
// - the six letters M O X T U L typed during play add 10 points (the score shows two digits);
// - blocks dropped to the end of the game bring up the name prompt; a name with quotes,
//   brackets and a backslash typed and confirmed with Enter is in the page's storage at once;
// - the HIGH SCORES view shows it in the table's first row, the same after a reload of the page
//   and after the browser is ended and started again with the same profile.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, sleep, storageDump, storeText, storeValue, waitFor } from './lib/session.mjs';
import { boardBlue, crop, scoreDigit, tableRowRed } from './lib/picture.mjs';

const NAME = `O'Neil "Q" [x]\\y`;
const s = gameScenario();
let tableRow; // the first row of the high-score view as first shown

// The HIGH SCORES view of the game in the page: its first row's pixels, after checking that the
// row holds red text and the second row none.
async function firstTableRow(game, what) {
  await game.clickButton(2);
  const b = game.board;
  const img = await waitFor(
    async () => {
      const i = await game.shot('high-scores');
      return boardBlue(i, b) === 0 ? i : null;
    },
    5,
    `${what}: HIGH SCORES did not replace the well`,
  );
  await sleep(300);
  const settled = await game.shot('high-scores');
  assert.ok(tableRowRed(settled, b, 0), `${what}: the table's first row shows no name`);
  assert.ok(!tableRowRed(settled, b, 1), `${what}: the table shows a second row`);
  return crop(settled, b.BL, b.BT, 10 * b.C, b.C);
}

test('the hidden letters add 10 points; a game dropped to its end stores the name typed', () =>
  step(s, async () => {
    const { game } = s;
    await game.press('m', 'o', 'x', 't', 'u', 'l');
    await waitFor(async () => scoreDigit(await game.shot('score-10'), game.board, 14), 3, 'M O X T U L did not add points');

    note('blocks dropped to the end of the game');
    const prompt = await game.holdKey('ArrowDown', () => game.promptShown(), 40, 'no name prompt');
    note(`the prompt: ${prompt.w}x${prompt.h} at ${prompt.x},${prompt.y}`);
    await game.page.keyboard.type(NAME, { delay: 40 });
    await game.page.keyboard.press('Enter');
    await game.waitDialogGone(10, 'name prompt');
    // Stored at once: in the page's storage within moments, with nothing else done.
    const dump = await waitFor(
      async () => {
        const d = await storageDump(game.page);
        return storeValue(d, 'HighScore', 'Count') !== undefined ? d : null;
      },
      5,
      'no high-score table in the page\'s storage',
    ).catch(async (e) => {
      e.message += `\n${JSON.stringify(await storageDump(game.page))}`;
      throw e;
    });
    note(`stored: ${storeText(dump) || JSON.stringify(dump)}`);
    assert.equal(storeValue(dump, 'HighScore', 'Count'), '1');
    assert.equal(storeValue(dump, 'HighScore', 'Name1'), NAME);
    assert.equal(storeValue(dump, 'HighScore', 'Score1'), '10');
    tableRow = await firstTableRow(game, 'after the prompt');
  }));

test('the entry is shown after a reload of the page', () =>
  step(s, async () => {
    const { game } = s;
    await game.open(s.server.url);
    const row = await firstTableRow(game, 'after a reload');
    assert.ok(row.equals(tableRow), 'after a reload the first row differs from the one shown after the prompt');
  }));

test('the entry is shown after the browser is started again with the same profile', () =>
  step(s, async () => {
    await s.restart();
    await s.game.open(s.server.url);
    const row = await firstTableRow(s.game, 'after a browser restart');
    assert.ok(row.equals(tableRow), 'after a browser restart the first row differs from the one shown after the prompt');
    assert.equal(storeValue(await storageDump(s.game.page), 'HighScore', 'Name1'), NAME);
  }));
