// The start-up sound reaches the page's audio output whole from its start: recorded inside the
// page (everything connected to the audio context's output is also fed to a recorder), and
// compared with the file the game ships: its first 30 ms, then all of it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { gameScenario, step } from './lib/scenario.mjs';
import { note, REPO, sleep, waitFor } from './lib/session.mjs';
import { match, onset, recording, tapAudioOutput, wavAt } from './lib/sound.mjs';

const STARTUP = join(REPO, 'assets/sounds/2_Startup.wav');
const s = gameScenario({ initScripts: [tapAudioOutput] });

test('the start-up sound is heard whole from its start', () =>
  step(s, async () => {
    const { game } = s;
    await waitFor(() => game.page.evaluate(() => window.__heard.rate > 0), 10, 'nothing was connected to an audio output');
    await sleep(4000); // the sound lasts 2.85 s
    const heard = await recording(game.page);
    const ref = wavAt(STARTUP, heard.rate);
    const at = onset(heard.samples);
    const ms = Math.round(heard.rate / 1000);
    note(`recorded ${(heard.samples.length / heard.rate).toFixed(2)} s at ${heard.rate} Hz; sound from ${at >= 0 ? Math.round(at / ms) : '-'} ms`);
    assert.ok(at >= 0, 'nothing was heard');
    const during = heard.gaps.filter((g) => g.at >= at && g.at < at + ref.length);
    for (const g of heard.gaps) note(`the output skipped ${Math.round(g.samples / ms)} ms at ${Math.round(g.at / ms)} ms`);
    assert.equal(during.length, 0, 'the output skipped time while the start-up sound played');
    assert.ok(heard.samples.length - at >= ref.length - onset(ref), 'the recording ends before the sound does');

    const start = match(heard.samples, at, ref, 30 * ms, 3 * ms);
    note(`first 30 ms: correlation ${start.correlation.toFixed(3)}, loudness ratio ${start.ratio.toFixed(2)}`);
    assert.ok(start.correlation >= 0.9 && start.ratio >= 0.6 && start.ratio <= 1.6, "what was heard first is not the start-up sound's start");

    const whole = match(heard.samples, at, ref, ref.length - onset(ref), 3 * ms);
    note(`all of it: correlation ${whole.correlation.toFixed(3)}, loudness ratio ${whole.ratio.toFixed(2)}`);
    assert.ok(whole.correlation >= 0.9 && whole.ratio >= 0.6 && whole.ratio <= 1.6, 'the start-up sound was not heard whole');
  }));
