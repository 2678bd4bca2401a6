#!/usr/bin/env python3
"""Writes the game's sounds into assets/Sounds/ (mono, 16-bit, 22050 Hz).

Everything is synthesised from sines, a few simple waves and filtered noise, with a fixed noise seed,
so running it again gives the same files byte for byte. The index of each clip in the audio lists is in
its file name; assets/Sounds/README.md says what each one is for.

    python3 tools/sounds/gen_sounds.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


class Noise:
    """xorshift32: white noise in -1..1 that is the same on every machine."""

    def __init__(self, seed):
        self.s = seed or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s / 2147483648.0 - 1.0


def n_samples(seconds):
    return int(round(seconds * RATE))


def lowpass(x, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def env_adsr(n, attack, release, hold=None):
    """Linear attack, then exponential-ish decay to silence at the end."""
    a = max(1, n_samples(attack))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            t = (i - a) / max(1, n - a)
            out.append((1 - t) ** (1 / max(release, 1e-3)))
    return out


def tone(freq, seconds, wave_kind="sine", decay=6.0, attack=0.005, harmonics=None, vibrato=0.0, glide_to=None):
    n = n_samples(seconds)
    out, phase = [], 0.0
    a = max(1, n_samples(attack))
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (i / n)
        f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
        phase += 2 * math.pi * f / RATE
        if wave_kind == "sine":
            v = math.sin(phase)
        elif wave_kind == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        elif wave_kind == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        else:
            raise ValueError(wave_kind)
        if harmonics:
            for k, amp in harmonics:
                v += amp * math.sin(phase * k)
        e = (i / a) if i < a else math.exp(-decay * (i - a) / RATE)
        out.append(v * e)
    return out


def mix_into(dst, src, at=0, gain=1.0, wrap=False):
    for i, v in enumerate(src):
        j = at + i
        if wrap:
            j %= len(dst)
        elif j >= len(dst):
            break
        dst[j] += v * gain


def normalise(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def fade_ends(x, ms=6):
    k = min(len(x) // 2, n_samples(ms / 1000))
    for i in range(k):
        x[i] *= i / k
        x[-1 - i] *= i / k
    return x


def seamless(make, seconds, overlap=0.08):
    """A loop: made a little longer, with its tail cross-faded into its head."""
    n, m = n_samples(seconds), n_samples(overlap)
    x = make(n + m)
    out = x[:n]
    for i in range(m):
        t = i / m
        out[i] = x[i] * t + x[n + i] * (1 - t)
    return out


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


# ---------------------------------------------------------------------------------------------------
# The clips

def scrub_loop():
    """Sponge on skin: soft, wet swishes, two strokes a loop."""
    noise = Noise(11)

    def make(n):
        raw = [noise.next() for _ in range(n)]
        x = bandpass(raw, 500, 2600)
        period = n_samples(0.3)
        return [v * (0.35 + 0.65 * math.sin(math.pi * (i % period) / period) ** 2) for i, v in enumerate(x)]
    return normalise(seamless(make, 0.6), 0.5)


def paint_loop():
    """A soft brush: airy, higher and gentler than the sponge."""
    noise = Noise(23)

    def make(n):
        x = bandpass([noise.next() for _ in range(n)], 2200, 6500)
        period = n_samples(0.4)
        return [v * (0.5 + 0.5 * math.sin(math.pi * (i % period) / period) ** 2) for i, v in enumerate(x)]
    return normalise(seamless(make, 0.8), 0.35)


def foam_loop():
    """Foam: tiny bubbles popping over a hiss."""
    noise = Noise(37)

    def make(n):
        x = [v * 0.25 for v in bandpass([noise.next() for _ in range(n)], 1500, 5000)]
        pops = Noise(41)
        step = n_samples(0.045)
        for k in range(0, n - step, step):
            f = 900 + 700 * (pops.next() + 1)
            mix_into(x, tone(f, 0.03, decay=120, glide_to=f * 1.6), k + int((pops.next() + 1) * step * 0.4), 0.5)
        return x
    return normalise(seamless(make, 0.72), 0.45)


def picture_start():
    """The picture sequence begins: a bright rising arpeggio."""
    x = [0.0] * n_samples(0.95)
    for k, nm in enumerate(["C5", "E5", "G5", "C6", "E6"]):
        mix_into(x, tone(note(nm), 0.5, decay=7, harmonics=[(2, 0.25), (3, 0.1)]), n_samples(0.1 * k), 0.5)
    return fade_ends(normalise(x, 0.8))


def tap_pop():
    x = tone(520, 0.16, decay=30, glide_to=1100, harmonics=[(2, 0.2)])
    noise = Noise(5)
    click = bandpass([noise.next() * math.exp(-i / 60) for i in range(n_samples(0.02))], 1000, 6000)
    mix_into(x, click, 0, 0.4)
    return fade_ends(normalise(x, 0.8))


def look_sparkle():
    """A look is put on: two bell tings and a shimmer."""
    x = [0.0] * n_samples(0.7)
    bell = [(2.76, 0.3), (5.4, 0.12)]
    mix_into(x, tone(note("E6"), 0.5, decay=8, harmonics=bell), 0, 0.5)
    mix_into(x, tone(note("B6"), 0.55, decay=7, harmonics=bell), n_samples(0.09), 0.45)
    noise = Noise(9)
    shimmer = highpass([noise.next() for _ in range(n_samples(0.5))], 6000)
    mix_into(x, [v * math.exp(-6 * i / RATE) * 0.15 for i, v in enumerate(shimmer)], n_samples(0.05))
    return fade_ends(normalise(x, 0.75))


def spawn_whoosh():
    """Something slides in: a whoosh that rises, ending on a soft pop."""
    n = n_samples(0.45)
    noise = Noise(17)
    raw = [noise.next() for _ in range(n)]
    x = []
    y, cutoff = 0.0, 300.0
    for i, v in enumerate(raw):
        t = i / n
        cutoff = 300 + 3500 * t
        a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        y += a * (v - y)
        x.append(y * math.sin(math.pi * t) ** 1.5)
    mix_into(x, tone(880, 0.1, decay=40, glide_to=1400), n_samples(0.33), 0.3)
    return fade_ends(normalise(x, 0.7))


def shutter():
    """The camera flash: a click, a short mechanical rattle and a second click."""
    x = [0.0] * n_samples(0.3)
    noise = Noise(29)
    for at, length, gain in ((0.0, 0.03, 1.0), (0.03, 0.08, 0.35), (0.12, 0.035, 0.8)):
        burst = bandpass([noise.next() * math.exp(-i / (length * RATE * 0.3)) for i in range(n_samples(length))],
                         1200, 7000)
        mix_into(x, burst, n_samples(at), gain)
    return fade_ends(normalise(x, 0.8))


def coin():
    x = [0.0] * n_samples(0.5)
    mix_into(x, tone(note("B5"), 0.12, wave_kind="square", decay=10), 0, 0.4)
    mix_into(x, tone(note("E6"), 0.42, wave_kind="square", decay=9), n_samples(0.08), 0.4)
    return fade_ends(normalise(lowpass(x, 7000), 0.6))


def panel_open():
    """The option panel settles: a quick upward swoosh and a pluck."""
    x = [0.0] * n_samples(0.4)
    mix_into(x, tone(300, 0.25, wave_kind="triangle", decay=10, glide_to=900), 0, 0.4)
    mix_into(x, tone(note("G5"), 0.3, decay=14, harmonics=[(2, 0.3)]), n_samples(0.12), 0.4)
    return fade_ends(normalise(x, 0.6))


def click(variant):
    if variant == 0:      # an ordinary button
        x = tone(1200, 0.08, decay=70, harmonics=[(2, 0.2)], glide_to=900)
    elif variant == 1:    # closing a popup: lower and falling
        x = tone(900, 0.1, decay=55, glide_to=520)
    else:                 # the watch-video button: two rising blips
        x = [0.0] * n_samples(0.2)
        mix_into(x, tone(880, 0.08, decay=45), 0, 0.5)
        mix_into(x, tone(1320, 0.1, decay=40), n_samples(0.07), 0.5)
    return fade_ends(normalise(x, 0.7), ms=3)


def music():
    """An 8 s loop at 120 beats a minute: C, G, Am, F; bass, plucked chords, a bell tune, soft drums."""
    bar = 2.0
    n = n_samples(4 * bar)
    x = [0.0] * n
    chords = [["C", "E", "G"], ["G", "B", "D"], ["A", "C", "E"], ["F", "A", "C"]]
    roots = ["C3", "G2", "A2", "F2"]
    for b, (ch, root) in enumerate(zip(chords, roots)):
        t0 = b * bar
        for beat in (0, 2):
            mix_into(x, tone(note(root), 0.9, wave_kind="triangle", decay=4), n_samples(t0 + beat * 0.5), 0.5, wrap=True)
        for k in range(8):  # eighth-note arpeggio
            nm = ch[[0, 1, 2, 1][k % 4]] + ("5" if k % 4 == 2 else "4")
            mix_into(x, tone(note(nm), 0.35, wave_kind="triangle", decay=9), n_samples(t0 + k * 0.25), 0.16, wrap=True)
    melody = [("E5", 0, 0.5), ("G5", 0.5, 0.5), ("C6", 1.0, 0.75), ("B5", 1.75, 0.25),
              ("D6", 2.0, 0.5), ("B5", 2.5, 0.5), ("G5", 3.0, 1.0),
              ("C6", 4.0, 0.5), ("E6", 4.5, 0.5), ("D6", 5.0, 0.5), ("C6", 5.5, 0.5),
              ("A5", 6.0, 0.5), ("C6", 6.5, 0.5), ("G5", 7.0, 1.0)]
    for nm, at, length in melody:
        mix_into(x, tone(note(nm), length + 0.3, decay=5, harmonics=[(2, 0.2), (3, 0.05)], vibrato=0.003),
                 n_samples(at), 0.22, wrap=True)
    noise = Noise(3)
    for k in range(16):  # soft kick on the beats, a hat on the off-beats
        at = k * 0.5
        mix_into(x, tone(110, 0.18, decay=22, glide_to=50), n_samples(at), 0.35, wrap=True)
        hat = highpass([noise.next() * math.exp(-i / 180) for i in range(n_samples(0.05))], 7000)
        mix_into(x, hat, n_samples(at + 0.25), 0.12, wrap=True)
    return normalise(x, 0.7)


# index in the effect list -> (file, maker); the README lists these too
EFFECTS = {
    0: scrub_loop, 1: picture_start, 2: paint_loop, 3: tap_pop, 4: look_sparkle, 5: foam_loop,
    6: spawn_whoosh, 7: shutter, 8: coin, 9: panel_open,
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "Sounds")
    os.makedirs(out, exist_ok=True)
    for i, make in EFFECTS.items():
        write_wav(os.path.join(out, "sound_%d.wav" % i), make())
    for i in range(3):
        write_wav(os.path.join(out, "click_%d.wav" % i), click(i))
    write_wav(os.path.join(out, "music_0.wav"), music())


if __name__ == "__main__":
    main()
