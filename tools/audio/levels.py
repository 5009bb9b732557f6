#!/usr/bin/env python3
"""Sound level of each second of a raw recording from SDL's disk audio driver (signed 16-bit,
stereo, 44.1 kHz). Prints one line a second (RMS and peak in dBFS, and a bar) and the share of
seconds above the silence threshold (-50 dBFS)."""
import array
import math
import sys

RATE, CHANNELS, SILENCE = 44100, 2, -50.0


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def main(path):
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    per = RATE * CHANNELS
    loud = 0
    seconds = len(a) // per
    for s in range(seconds):
        chunk = a[s * per:(s + 1) * per]
        rms = math.sqrt(sum(v * v for v in chunk) / len(chunk)) / 32768
        peak = max(abs(v) for v in chunk) / 32768
        loud += db(rms) > SILENCE
        bar = "#" * max(0, int((db(rms) + 60) / 2))
        print(f"{s:4d} s  rms {db(rms):6.1f} dBFS  peak {db(peak):6.1f}  {bar}")
    print(f"{loud} of {seconds} seconds above {SILENCE:.0f} dBFS")


if __name__ == "__main__":
    main(sys.argv[1])
