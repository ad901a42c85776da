#!/usr/bin/env python3
"""Makes the game's three sound cues: assets/sounds/CHIMES.WAV, EXPLODE.WAV and HORN1.WAV.

Every sample is computed here, with a fixed seed for the noise, so the files come out the same on
every run. Usage: tools/make_sounds.py [output folder]   (default: assets/sounds beside this folder)
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100  # Hz; 16-bit mono, the rate the game opens its sound device at
PEAK = 0.8    # of full scale, leaving headroom for the device's resampler


def seconds(count):
    return [i / RATE for i in range(int(count * RATE))]


def fade_out(samples, length):
    # Every cue ends in a short linear fade, so its end is a clean silence rather than a click.
    n = int(length * RATE)
    for i in range(n):
        samples[-n + i] *= 1.0 - (i + 1) / n
    return samples


def fade_in(samples, length):
    n = int(length * RATE)
    for i in range(n):
        samples[i] *= i / n
    return samples


def normalise(samples):
    top = max(abs(s) for s in samples)
    return [s * PEAK / top for s in samples]


def chime():
    """Two bright struck notes a major third apart, each with a few fast-fading overtones."""
    def note(freq, start, t):
        if t < start:
            return 0.0
        u = t - start
        strike = min(1.0, u / 0.003)  # a few milliseconds of attack, so the strike does not click
        partials = ((1.0, 1.0, 0.45), (2.0, 0.35, 0.25), (3.0, 0.18, 0.15), (4.2, 0.08, 0.08))
        return strike * sum(w * math.exp(-u / tau) * math.sin(2 * math.pi * freq * k * u) for k, w, tau in partials)

    samples = [note(1046.50, 0.0, t) + note(1318.51, 0.11, t) for t in seconds(0.95)]
    return fade_out(normalise(samples), 0.04)


def explosion():
    """A noise burst: a sharp crack over a low rumble, darkening and dying away."""
    rng = random.Random(1966)
    out = []
    low = 0.0
    rumble = 0.0
    duration = 1.2
    for t in seconds(duration):
        white = rng.uniform(-1.0, 1.0)
        # A one-pole low-pass whose corner falls as the blast dies: bright crack, dull tail.
        corner = 200.0 + 5000.0 * math.exp(-t / 0.08)
        a = 1.0 - math.exp(-2 * math.pi * corner / RATE)
        low += a * (white - low)
        rumble += 0.02 * (white - rumble)
        envelope = math.exp(-t / 0.32)
        out.append(envelope * (low + 3.0 * rumble))
    return fade_out(fade_in(normalise(out), 0.003), 0.05)


def horn():
    """Two reedy tones a major third apart, held, with a soft attack and release."""
    def reed(freq, t):
        # The odd and even harmonics of a sawtooth, cut off well below the Nyquist frequency.
        return sum(math.sin(2 * math.pi * freq * n * t) / n for n in range(1, 12) if freq * n < RATE / 2.5)

    samples = []
    for t in seconds(0.9):
        vibrato = 1.0 + 0.004 * math.sin(2 * math.pi * 5.5 * t)
        samples.append(reed(349.23 * vibrato, t) + reed(440.0 * vibrato, t))
    return fade_out(fade_in(normalise(samples), 0.03), 0.08)


def write(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "sounds"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in (("CHIMES.WAV", chime), ("EXPLODE.WAV", explosion), ("HORN1.WAV", horn)):
        write(folder / name, make())
        print(folder / name)


if __name__ == "__main__":
    main()
