// The page's sound as its audio output receives it, and the sounds the game ships, compared as
// the desktop tests compare what a sound server heard.
import { readFileSync } from 'node:fs';

// Runs in the page before its own scripts: whatever is connected to an audio context's output
// reaches it through a gathering node that also feeds a recorder running on the audio thread (an
// AudioWorklet: it sees every render quantum the output gets, however busy the page's own thread
// is). The recorder's module loads before the gathering node is connected to the output, so that
// nothing is played unrecorded: the page's sound merely starts those few milliseconds later.
// window.__heard.blocks: [{ time, samples: Float32Array }] (mono), one per render quantum.
export function tapAudioOutput() {
  const heard = (window.__heard = { rate: 0, blocks: [] });
  const recorder = `registerProcessor('brikkon-heard', class extends AudioWorkletProcessor {
    process(inputs) {
      const channels = inputs[0];
      const mono = new Float32Array(channels.length ? channels[0].length : 128);
      for (const c of channels) for (let i = 0; i < mono.length; i++) mono[i] += c[i] / channels.length;
      this.port.postMessage({ time: currentTime, samples: mono }, [mono.buffer]);
      return true;
    }
  });`;
  const url = URL.createObjectURL(new Blob([recorder], { type: 'application/javascript' }));
  const connect = AudioNode.prototype.connect;
  const gathering = new WeakMap();
  function gatherFor(context) {
    let node = gathering.get(context);
    if (!node) {
      node = context.createGain();
      gathering.set(context, node);
      heard.rate = context.sampleRate;
      context.audioWorklet.addModule(url).then(() => {
        const rec = new AudioWorkletNode(context, 'brikkon-heard', { outputChannelCount: [1] });
        rec.port.onmessage = (e) => heard.blocks.push(e.data);
        connect.call(node, rec);
        connect.call(rec, context.destination); // silent: it only has to be run
        connect.call(node, context.destination);
      });
    }
    return node;
  }
  AudioNode.prototype.connect = function (destination, output = 0, ...rest) {
    if (destination instanceof AudioDestinationNode) {
      connect.call(this, gatherFor(destination.context), output);
      return destination;
    }
    return connect.call(this, destination, output, ...rest);
  };
}

// The page's recording: { rate, samples: Int16Array, gaps }, the render quanta laid end to end;
// gaps: [{ at, samples }] where the output's time skipped (the browser's audio thread fell
// behind and the output went without).
export async function recording(page) {
  const { rate, samples, gaps } = await page.evaluate(() => {
    const { rate, blocks } = window.__heard;
    const out = [];
    const gaps = [];
    blocks.forEach((b, i) => {
      const skipped = i > 0 ? Math.round((b.time - blocks[i - 1].time) * rate) - blocks[i - 1].samples.length : 0;
      if (skipped > blocks[i - 1]?.samples.length / 2) gaps.push({ at: out.length, samples: skipped });
      for (const v of b.samples) out.push(Math.max(-32768, Math.min(32767, Math.round(v * 32767))));
    });
    return { rate, samples: out, gaps };
  });
  return { rate, samples: Int16Array.from(samples), gaps };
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
