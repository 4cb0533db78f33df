#!/usr/bin/env python3
"""Writes data/Sounds/tovoCompleted.wav: the short two-note chime played when
a conversion is done. 16-bit PCM, mono, 44100 Hz. Standard library only."""
import math
import os
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Sounds", "tovoCompleted.wav")
RATE = 44100


def bell(freq, start, length, gain, total):
    """A soft bell: a few partials with exponential decay and a short attack."""
    out = [0.0] * total
    s0 = int(start * RATE)
    n = int(length * RATE)
    partials = ((1.0, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.05))
    for i in range(n):
        if s0 + i >= total:
            break
        t = i / RATE
        env = min(1.0, t / 0.006) * math.exp(-t * 5.5)
        v = sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in partials)
        out[s0 + i] = v * env * gain
    return out


def main():
    total = int(0.9 * RATE)
    a = bell(880.0, 0.0, 0.9, 0.45, total)       # A5
    b = bell(1318.5, 0.14, 0.76, 0.38, total)    # E6
    mix = [x + y for x, y in zip(a, b)]
    peak = max(abs(v) for v in mix) or 1.0
    scale = 0.8 * 32767 / peak
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in mix)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with wave.open(OUT + ".tmp", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    os.replace(OUT + ".tmp", OUT)


if __name__ == "__main__":
    main()
