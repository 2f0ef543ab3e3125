// One browser with one game page for a test file: started before its tests, ended after them,
// the page's own output added to a failure's message.
import { before, after } from 'node:test';
import { launch, newGamePage, removeProfile, serve, tempProfile } from './session.mjs';

// gameScenario({ initScripts, setup, open }) → an object whose server, context, game and profile
// are set before the file's tests run; setup(context) runs on each browser before its page opens;
// open: false leaves the page unopened.
export function gameScenario({ initScripts = [], setup = async () => {}, open = true } = {}) {
  const s = { profile: tempProfile(), initScripts };
  before(async () => {
    s.server = await serve();
    s.context = await launch(s.profile, { initScripts });
    await setup(s.context);
    s.game = await newGamePage(s.context);
    if (open) await s.game.open(s.server.url);
  });
  after(async () => {
    await s.context?.close().catch(() => {});
    await s.server?.close();
    removeProfile(s.profile);
  });
  // restart(): the browser ended and started again with the same profile.
  s.restart = async () => {
    await s.context.close();
    s.context = await launch(s.profile, { initScripts });
    await setup(s.context);
    s.game = await newGamePage(s.context);
  };
  return s;
}

// step(s, fn): runs fn and, should it fail, adds what the page printed to the message.
export async function step(s, fn) {
  try {
    return await fn();
  } catch (e) {
    e.message += `\n---- the page's output\n${s.game?.output() ?? ''}`;
    throw e;
  }
}
