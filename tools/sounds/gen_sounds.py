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


def hand_loop():
    """The hand: light finger pats with a small glassy twinkle, two pats a loop; once through it is a tap."""
    noise = Noise(5)

    def make(n):
        x = [0.0] * n
        period = n_samples(0.3)
        for k, at in enumerate(range(0, n, period)):
            pat = bandpass([noise.next() * math.exp(-i / 90) for i in range(n_samples(0.05))], 300, 2500)
            mix_into(x, pat, at, 0.7)
            mix_into(x, tone(520 * (1.25 if k % 2 else 1.0), 0.14, decay=28, glide_to=1000, harmonics=[(2, 0.2)]),
                     at, 0.35)
            mix_into(x, tone(note("E7") if k % 2 else note("B6"), 0.2, decay=22), at + n_samples(0.04), 0.12)
        return x
    return normalise(seamless(make, 0.6, overlap=0.02), 0.7)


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


def pad_tone(freq, seconds, attack=0.25):
    """A soft pad note: two slightly detuned sines with a slow swell and release."""
    n = n_samples(seconds)
    a, r = max(1, n_samples(attack)), max(1, n_samples(min(0.4, seconds / 3)))
    out, p1, p2 = [], 0.0, 0.0
    for i in range(n):
        p1 += 2 * math.pi * freq * 1.003 / RATE
        p2 += 2 * math.pi * freq * 0.997 / RATE
        e = min(1.0, i / a) * min(1.0, (n - i) / r)
        out.append((math.sin(p1) + math.sin(p2) + 0.2 * math.sin(2 * p1)) * 0.5 * e)
    return out


CHORDS = {
    "C": ["C", "E", "G"], "G": ["G", "B", "D"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"],
    "Dm": ["D", "F", "A"], "Em": ["E", "G", "B"], "Bb": ["A#", "D", "F"],
}
ROOT = {"C": "C3", "G": "G2", "Am": "A2", "F": "F2", "Dm": "D3", "Em": "E2", "Bb": "A#2"}

# The tune's phrases, in beats: (note, start, length). Each fits two bars (8 beats).
PHRASES = {
    "a1": [("E5", 0, 1), ("G5", 1, 1), ("C6", 2, 1.5), ("B5", 3.5, 0.5), ("A5", 4, 1), ("G5", 5, 1), ("E5", 6, 2)],
    "a2": [("F5", 0, 1), ("A5", 1, 1), ("C6", 2, 1), ("D6", 3, 1), ("C6", 4, 1.5), ("B5", 5.5, 0.5), ("G5", 6, 2)],
    "a3": [("E5", 0, 0.5), ("G5", 0.5, 0.5), ("C6", 1, 1), ("E6", 2, 1), ("D6", 3, 1), ("C6", 4, 1), ("A5", 5, 1),
           ("G5", 6, 2)],
    "a4": [("F5", 0, 1), ("E5", 1, 1), ("D5", 2, 1), ("G5", 3, 1), ("C5", 4, 4)],
    "b1": [("A5", 0, 1.5), ("G5", 1.5, 0.5), ("A5", 2, 1), ("C6", 3, 1), ("B5", 4, 2), ("G5", 6, 2)],
    "b2": [("F5", 0, 1), ("G5", 1, 1), ("A5", 2, 1), ("F5", 3, 1), ("E5", 4, 2), ("D5", 6, 2)],
    "b3": [("A5", 0, 1), ("C6", 1, 1), ("D6", 2, 1.5), ("E6", 3.5, 0.5), ("D6", 4, 1), ("C6", 5, 1), ("B5", 6, 2)],
    "b4": [("C6", 0, 1), ("B5", 1, 1), ("A5", 2, 1), ("B5", 3, 1), ("G5", 4, 4)],
    "c1": [("D5", 0, 2), ("F5", 2, 2), ("A5", 4, 3), ("G5", 7, 1)],
    "c2": [("F5", 0, 2), ("A#5", 2, 2), ("A5", 4, 2), ("G5", 6, 2)],
    "c3": [("E5", 0, 2), ("G5", 2, 2), ("B5", 4, 3), ("A5", 7, 1)],
    "c4": [("F5", 0, 2), ("E5", 2, 1), ("D5", 3, 1), ("G5", 4, 4)],
}

# The song: sections of two-bar steps (chords of each bar, the phrase over them, the arrangement).
SONG = [
    # intro: pads and the plucked chords, no tune, no drums
    (["C", "Am"], None, "intro"), (["F", "G"], None, "intro"),
    # verse
    (["C", "G"], "a1", "verse"), (["F", "C"], "a2", "verse"), (["C", "G"], "a3", "verse"), (["F", "G"], "a4", "verse"),
    # chorus
    (["Am", "Em"], "b1", "chorus"), (["F", "C"], "b2", "chorus"), (["Am", "Em"], "b3", "chorus"),
    (["F", "G"], "b4", "chorus"),
    # verse again, the tune an octave lower on a softer voice
    (["C", "G"], "a1", "verse2"), (["F", "C"], "a2", "verse2"), (["C", "G"], "a3", "verse2"),
    (["F", "G"], "a4", "verse2"),
    # bridge: slower harmony, half-time drums
    (["Dm", "F"], "c1", "bridge"), (["Bb", "F"], "c2", "bridge"), (["Em", "Am"], "c3", "bridge"),
    (["F", "G"], "c4", "bridge"),
    # last chorus, fuller
    (["Am", "Em"], "b1", "chorus2"), (["F", "C"], "b2", "chorus2"), (["Am", "Em"], "b3", "chorus2"),
    (["F", "G"], "b4", "chorus2"),
    # outro, which leads back into the intro
    (["C", "Am"], None, "outro"), (["F", "G"], None, "outro"),
]


def music():
    """About 100 s at 104 beats a minute, looping seamlessly: an intro, verse, chorus, a second verse on a
    softer voice, a bridge, a fuller last chorus and an outro that runs back into the intro. Bass, pads,
    plucked arpeggios, a bell tune, soft drums."""
    beat = 60 / 104
    bar = 4 * beat
    n = n_samples(len(SONG) * 2 * bar)
    x = [0.0] * n
    noise = Noise(3)
    hat_noise = [noise.next() for _ in range(n_samples(0.06))]
    hat = highpass([v * math.exp(-i / 160) for i, v in enumerate(hat_noise)], 7000)
    snare_noise = [noise.next() for _ in range(n_samples(0.18))]
    snare = bandpass([v * math.exp(-i / 900) for i, v in enumerate(snare_noise)], 900, 5000)
    kick = tone(110, 0.2, decay=20, glide_to=45)
    for s, (bars, phrase, part) in enumerate(SONG):
        t0 = s * 2 * bar
        for b, chord in enumerate(bars):
            tb = t0 + b * bar
            notes = CHORDS[chord]
            # pads
            pad_gain = {"intro": 0.10, "outro": 0.10, "bridge": 0.12}.get(part, 0.07)
            for nm in notes:
                mix_into(x, pad_tone(note(nm + "4"), bar + 0.3), n_samples(tb), pad_gain, wrap=True)
            # bass
            if part not in ("intro",):
                pattern = (0, 2) if part in ("bridge", "outro") else (0, 1.5, 2, 3.5)
                for k, at in enumerate(pattern):
                    root = note(ROOT[chord]) * (2 if (k == 3 and part.startswith("chorus")) else 1)
                    mix_into(x, tone(root, beat * 1.2, wave_kind="triangle", decay=4), n_samples(tb + at * beat),
                             0.42, wrap=True)
            # plucked arpeggio, eighth notes
            order = [0, 1, 2, 1, 0, 2, 1, 2] if b % 2 == 0 else [0, 2, 1, 2, 0, 1, 2, 1]
            arp_gain = 0.05 if part in ("bridge",) else 0.12
            for k in range(8):
                nm = notes[order[k]] + ("5" if k in (2, 5) else "4")
                mix_into(x, tone(note(nm), 0.3, wave_kind="triangle", decay=10), n_samples(tb + k * beat / 2),
                         arp_gain, wrap=True)
            # drums
            if part in ("intro", "outro"):
                continue
            half = part == "bridge"
            for k in range(4):
                at = tb + k * beat
                if k in ((0,) if half else (0, 2)):
                    mix_into(x, kick, n_samples(at), 0.34, wrap=True)
                if k in ((2,) if half else (1, 3)):
                    mix_into(x, snare, n_samples(at), 0.10 if half else 0.14, wrap=True)
                mix_into(x, hat, n_samples(at + beat / 2), 0.09, wrap=True)
                if part == "chorus2":
                    mix_into(x, hat, n_samples(at), 0.05, wrap=True)
        if phrase:
            low = part == "verse2"
            for nm, at, length in PHRASES[phrase]:
                f = note(nm) / (2 if low else 1)
                voice = dict(decay=3.5, harmonics=[(2, 0.35), (3, 0.1)], vibrato=0.004) if low else \
                    dict(decay=4.5, harmonics=[(2, 0.2), (3, 0.05), (4.2, 0.04)], vibrato=0.003)
                mix_into(x, tone(f, length * beat + 0.35, **voice), n_samples(t0 + at * beat),
                         0.2 if part != "chorus2" else 0.24, wrap=True)
                if part == "chorus2":  # a harmony a sixth below
                    mix_into(x, tone(f * 2 ** (-9 / 12), length * beat + 0.3, decay=5, harmonics=[(2, 0.15)]),
                             n_samples(t0 + at * beat), 0.09, wrap=True)
    return normalise(x, 0.7)


# index in the effect list -> (file, maker); the README lists these too
EFFECTS = {
    0: scrub_loop, 1: picture_start, 2: paint_loop, 3: hand_loop, 4: look_sparkle, 5: foam_loop,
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
