// The page's sound as its audio output receives it, and the sounds the game ships, compared as
// the desktop tests compare what a sound server heard.
import { readFileSync } from 'node:fs';

// Runs in the page before its own scripts: everything connected to an audio context's output
// is also fed to a recorder of that context, which keeps every block it is given, in order,
// with the context's time of the block. window.__heard.blocks: [{ time, samples }] (mono).
export function tapAudioOutput() {
  const heard = (window.__heard = { rate: 0, blocks: [], connectedAt: null });
  const recorders = new WeakMap();
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (destination, ...rest) {
    const result = connect.call(this, destination, ...rest);
    if (destination instanceof AudioDestinationNode) {
      const context = destination.context;
      let recorder = recorders.get(context);
      if (!recorder) {
        recorder = context.createScriptProcessor(4096, 2, 1);
        recorder.onaudioprocess = (e) => {
          const input = e.inputBuffer;
          const mono = new Float32Array(input.length);
          for (let c = 0; c < input.numberOfChannels; c++) {
            const data = input.getChannelData(c);
            for (let i = 0; i < mono.length; i++) mono[i] += data[i] / input.numberOfChannels;
          }
          heard.blocks.push({ time: e.playbackTime, samples: Array.from(mono, (v) => Math.round(v * 32767)) });
        };
        // Its own output stays silent; it is connected only so that the context runs it.
        connect.call(recorder, context.destination);
        recorders.set(context, recorder);
        heard.rate = context.sampleRate;
        heard.connectedAt = context.currentTime;
      }
      connect.call(this, recorder);
    }
    return result;
  };
}

// The page's recording: { rate, samples: Int16Array, gaps } with the blocks laid end to end.
// Chromium's block times wander by a few render quanta either way; a block that comes more than
// half a block late counts as a gap (the page fell behind and the output went without).
export async function recording(page) {
  const { rate, blocks } = await page.evaluate(() => ({ rate: window.__heard.rate, blocks: window.__heard.blocks }));
  const samples = new Int16Array(blocks.reduce((n, b) => n + b.samples.length, 0));
  let gaps = 0;
  let at = 0;
  blocks.forEach((b, i) => {
    if (i > 0 && (b.time - blocks[i - 1].time) * rate > 1.5 * blocks[i - 1].samples.length) gaps++;
    samples.set(b.samples, at);
    at += b.samples.length;
  });
  return { rate, samples, gaps };
}

// A PCM WAV file (8-bit unsigned or 16-bit signed) as 16-bit mono samples, linearly resampled
// to the rate given.
export function wavAt(path, rate) {
  const buf = readFileSync(path);
  let offset = 12;
  let format;
  let data;
  while (offset + 8 <= buf.length) {
    const id = buf.toString('latin1', offset, offset + 4);
    const size = buf.readUInt32LE(offset + 4);
    if (id === 'fmt ') {
      format = { channels: buf.readUInt16LE(offset + 10), rate: buf.readUInt32LE(offset + 12), bits: buf.readUInt16LE(offset + 22) };
    } else if (id === 'data') {
      data = buf.subarray(offset + 8, offset + 8 + size);
    }
    offset += 8 + size + (size & 1);
  }
  const bytes = format.bits / 8;
  const frames = Math.floor(data.length / (bytes * format.channels));
  const source = new Float64Array(frames);
  for (let i = 0; i < frames; i++) {
    let v = 0;
    for (let c = 0; c < format.channels; c++) {
      const at = (i * format.channels + c) * bytes;
      v += bytes === 2 ? data.readInt16LE(at) : (data[at] - 128) * 256;
    }
    source[i] = v / format.channels;
  }
  const out = new Int16Array(Math.floor((frames * rate) / format.rate));
  for (let i = 0; i < out.length; i++) {
    const t = (i * format.rate) / rate;
    const j = Math.floor(t);
    const next = j + 1 < frames ? source[j + 1] : source[j];
    out[i] = Math.round(source[j] + (next - source[j]) * (t - j));
  }
  return out;
}

// Where the sound first rises above silence (|sample| > 64), or -1.
export function onset(samples, from = 0) {
  for (let i = from; i < samples.length; i++) if (Math.abs(samples[i]) > 64) return i;
  return -1;
}

// How well `heard` from index `at` matches `ref` from its own onset, over `length` samples:
// the best normalised correlation over shifts of up to maxShift samples either way, and the
// ratio of their loudness there. { correlation, ratio }.
export function match(heard, at, ref, length, maxShift) {
  const r0 = onset(ref);
  let refEnergy = 0;
  for (let i = 0; i < length; i++) refEnergy += (ref[r0 + i] ?? 0) ** 2;
  let best = { correlation: -1, ratio: 0 };
  for (let shift = -maxShift; shift <= maxShift; shift++) {
    let dot = 0;
    let energy = 0;
    for (let i = 0; i < length; i++) {
      const h = heard[at + shift + i] ?? 0;
      dot += h * (ref[r0 + i] ?? 0);
      energy += h * h;
    }
    if (energy > 0 && refEnergy > 0) {
      const c = dot / Math.sqrt(refEnergy * energy);
      if (c > best.correlation) best = { correlation: c, ratio: Math.sqrt(energy / refEnergy) };
    }
  }
  return best;
}
