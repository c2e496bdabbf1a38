#!/usr/bin/env python3
"""Writes the training timer's short tones as 16-bit mono PCM WAV files into the given folder.

Usage: make_tones.py OUTPUT_DIR
Each tone is a few sine notes with short fades, so they start and end without clicks.
"""
import math
import os
import struct
import sys
import wave

RATE = 44100

# name -> list of (frequency in Hz, length in seconds); a frequency of 0 is a pause.
TONES = {
    "prepare": [(660, 0.12), (0, 0.06), (880, 0.18)],
    "phase": [(988, 0.22)],
    "countdown": [(740, 0.09), (0, 0.91), (740, 0.09), (0, 0.91), (740, 0.09), (0, 0.91), (1480, 0.25)],
    "finish": [(784, 0.14), (988, 0.14), (1175, 0.14), (1568, 0.40)],
    "blip": [(1320, 0.07)],
}


def samples(notes):
    fade = int(RATE * 0.008)
    for frequency, seconds in notes:
        count = int(RATE * seconds)
        for i in range(count):
            if frequency == 0:
                yield 0
                continue
            envelope = min(1.0, i / fade, (count - 1 - i) / fade)
            yield int(0.6 * 32767 * envelope * math.sin(2 * math.pi * frequency * i / RATE))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, notes in TONES.items():
        frames = b"".join(struct.pack("<h", s) for s in samples(notes))
        with wave.open(os.path.join(out, name + ".wav"), "wb") as wav:
            wav.setnchannels(1)
            wav.setsampwidth(2)
            wav.setframerate(RATE)
            wav.writeframes(frames)


if __name__ == "__main__":
    main()
