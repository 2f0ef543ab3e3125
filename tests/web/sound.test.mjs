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
    note(`recorded ${(heard.samples.length / heard.rate).toFixed(2)} s at ${heard.rate} Hz, ${heard.gaps} gaps; sound from ${at >= 0 ? ((at / heard.rate) * 1000).toFixed(0) : '-'} ms`);
    assert.ok(at >= 0, 'nothing was heard');
    assert.equal(heard.gaps, 0, 'the recording has gaps: the page did not keep up');
    assert.ok(heard.samples.length - at >= ref.length - onset(ref), 'the recording ends before the sound does');

    const ms = Math.round(heard.rate / 1000);
    const start = match(heard.samples, at, ref, 30 * ms, 3 * ms);
    note(`first 30 ms: correlation ${start.correlation.toFixed(3)}, loudness ratio ${start.ratio.toFixed(2)}`);
    assert.ok(start.correlation >= 0.9 && start.ratio >= 0.6 && start.ratio <= 1.6, "what was heard first is not the start-up sound's start");

    const whole = match(heard.samples, at, ref, ref.length - onset(ref), 3 * ms);
    note(`all of it: correlation ${whole.correlation.toFixed(3)}, loudness ratio ${whole.ratio.toFixed(2)}`);
    assert.ok(whole.correlation >= 0.9 && whole.ratio >= 0.6 && whole.ratio <= 1.6, 'the start-up sound was not heard whole');
  }));
