"""The sounds of the sound list (assets/include/AssetList.h), synthesised: rate, bits, sample count and samples
in -1..1, by name."""

import math

from . import asset_list, wav

PEAK = 0.89  # the loudest sample of every sound: headroom so that nothing clips


class Noise:
    """A small xorshift generator, so that every run makes the same noise."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 0x80000000 - 1.0


def ramp(i, count, rise, fall=None):
    """1 in the middle, rising over the first rise samples and falling over the last fall samples (raised cosine),
    so that no sound starts or stops with a jump."""
    def half(k, edge):
        return 1.0 if k >= edge else 0.5 - 0.5 * math.cos(math.pi * k / edge)
    return half(i, rise) * half(count - 1 - i, rise if fall is None else fall)


def normalise(samples, peak=PEAK):
    top = max(abs(s) for s in samples)
    return [s * peak / top for s in samples] if top else samples


def lowpass(samples, rate, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / rate)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, rate, cutoff):
    low = lowpass(samples, rate, cutoff)
    return [s - l for s, l in zip(samples, low)]


def fall(rate=14717, count=4241):
    """A short thud: a low body dropping in pitch with a dull knock of noise, loud at once, gone after 0.2 s."""
    noise = Noise(0x5EED01)
    knock = lowpass([noise.next() for _ in range(count)], rate, 1200)
    out, phase = [], 0.0
    for i in range(count):
        t = i / rate
        freq = 70 + 130 * math.exp(-t / 0.03)
        phase += 2 * math.pi * freq / rate
        body = math.sin(phase) * math.exp(-t / 0.055)
        hit = knock[i] * 2.5 * math.exp(-t / 0.012)
        fade = 1.0 if t < 0.17 else max(0.0, 1 - (t - 0.17) / 0.05) ** 2
        out.append((body + hit) * fade * ramp(i, count, 8))
    return normalise(out)


def set_current_block(rate=22050, count=11026):
    """Near silence with one click of about 25 ms at 0.18 s."""
    noise = Noise(0xC11C)
    start, length = round(0.18 * rate), round(0.025 * rate)
    out = [0.0] * count
    for k in range(length):
        t = k / rate
        tick = math.sin(2 * math.pi * 1800 * t) * 0.6 + math.sin(2 * math.pi * 3100 * t) * 0.25 + noise.next() * 0.3
        out[start + k] = tick * math.exp(-t / 0.007) * ramp(k, length, 12)
    return normalise(out, 0.8)


def startup(rate=32000, count=91317):
    """A bright, noisy swell: hissing noise and shimmering partials whose loudness rises and falls throughout."""
    noise = Noise(0x57A27)
    hiss = highpass([noise.next() for _ in range(count)], rate, 2500)
    out = []
    phases = [0.0] * 4
    for i in range(count):
        t = i / rate
        loud = (0.55 + 0.3 * math.sin(2 * math.pi * 0.7 * t - 1.2) + 0.15 * math.sin(2 * math.pi * 2.3 * t)) \
            * min(1.0, t / 0.4)
        tone = 0.0
        for n, base in enumerate((440.0, 660.0, 990.0, 1320.0)):
            phases[n] += 2 * math.pi * base * (1 + 0.5 * t / 2.854) / rate
            tone += math.sin(phases[n] + 0.8 * math.sin(2 * math.pi * 5.5 * t)) / (n + 1.5)
        out.append((0.55 * hiss[i] * 1.8 + 0.45 * tone) * loud * ramp(i, count, round(0.25 * rate)))
    return normalise(out)


def score_change(rate=15183, count=13993):
    """A sustained chime whose loudness peaks near the start, at about 0.27 s and near the end."""
    out = []
    partials = ((523.25, 1.0), (659.25, 0.7), (783.99, 0.55), (1046.5, 0.3))
    for i in range(count):
        t = i / rate
        loud = 0.35 + sum(h * math.exp(-((t - c) / w) ** 2) for c, w, h in ((0.04, 0.04, 0.65), (0.27, 0.05, 0.6),
                                                                          (0.86, 0.04, 0.65)))
        tone = sum(a * math.sin(2 * math.pi * f * t * (1 + 0.003 * math.sin(2 * math.pi * 6 * t)))
                   for f, a in partials)
        out.append(tone * loud * ramp(i, count, round(0.012 * rate)))
    return normalise(out)


def button_click(rate=8000, count=8000):
    """A loud knock fading over 0.25 s into a quiet ringing tail that lasts to the end."""
    noise = Noise(0xB077)
    out = []
    for i in range(count):
        t = i / rate
        loud = 0.12 * math.exp(-t / 1.5) + 0.88 * math.exp(-t / 0.07)
        tone = math.sin(2 * math.pi * 740 * t) + 0.45 * math.sin(2 * math.pi * 1480 * t) \
            + 0.25 * noise.next() * math.exp(-t / 0.02)
        # A 2 ms rise keeps the attack sharp without a click; the tail dies away over the last 50 ms.
        out.append(tone * loud * ramp(i, count, 16, 400))
    return normalise(out)


# How each sound of the list is made, by its name in the list: rate, bits, sample count and the synthesis.
RECIPES = {
    "Fall": (14717, 16, 4241, fall),
    "SetCurrentBlock": (22050, 8, 11026, set_current_block),
    "Startup": (32000, 16, 91317, startup),
    "ScoreChange": (15183, 16, 13993, score_change),
    "ButtonClick": (8000, 8, 8000, button_click),
}


def all_sounds():
    """(name, file, WAV file bytes, samples) for every sound of the list, in index order."""
    entries = asset_list.sounds()
    result = []
    for (_, name, file), (rate, bits, count, make) in zip(entries, asset_list.recipes_for(entries, RECIPES, "sounds")):
        samples = make(rate, count)
        assert len(samples) == count
        result.append((name, file, wav.mono(rate, bits, samples), samples))
    return result
