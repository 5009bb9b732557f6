#!/usr/bin/env python3
"""Sound level of each second of a raw recording from SDL's disk audio driver (signed 16-bit,
stereo, 44.1 kHz). Prints one line a second (RMS and peak in dBFS, and a bar) and the share of
seconds above the silence threshold (-50 dBFS).

With the game's log of the same run (`--log FILE`, the game run with PH_SOUND_TRACE=1) it also
lists every sound the game started, placed in the recording by the output frame the trace gives
(the disk driver writes every frame the game's mixer makes, so the place is exact to one device
buffer, 23 ms); a trace line without one is placed by the log's clock from the line where the
sound device opened (the disk driver writes in real time, but a loaded machine drifts by up to a
second over a few minutes). For each
cue it prints the level of the 0.25 s from its start against the 2 s before it, and the same for
the high band (the first difference of the left channel) over 80 ms against the median 80 ms
of the 1.5 s before: short soft cues (a footstep under the music) stand out there, so a cue the
mix lost shows as no rise in either. The third figure is the first 0.25 s against the median
0.25 s of the 10 s before (the bed), for a cue that follows another closely."""
import array
import math
import re
import sys

RATE, CHANNELS, SILENCE = 44100, 2, -50.0


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def rms(a, start, end):
    """RMS of the interleaved samples of the frames [start, end), 0..1."""
    start, end = max(0, start) * CHANNELS, min(len(a) // CHANNELS, end) * CHANNELS
    if end <= start:
        return 0.0
    chunk = a[start:end]
    return math.sqrt(sum(v * v for v in chunk) / len(chunk)) / 32768


def high_band(a, start, n):
    """RMS of the first difference of the left channel over the frames [start, start + n), 0..1."""
    s = a[max(0, start) * CHANNELS:max(0, start + n) * CHANNELS:CHANNELS]
    if len(s) < 2:
        return 0.0
    return math.sqrt(sum((s[i] - s[i - 1]) ** 2 for i in range(1, len(s))) / (len(s) - 1)) / 32768


def high_band_rise(a, f):
    """dB of the high band's 80 ms from frame f over the median 80 ms of the 1.5 s before."""
    n = int(0.08 * RATE)
    before = sorted(high_band(a, f - k * n, n) for k in range(2, 2 + int(1.5 * RATE) // n))
    return db(high_band(a, f, n)) - db(before[len(before) // 2])


def bed_rise(a, f):
    """dB of the 0.25 s from frame f over the median 0.25 s of the 10 s before: the bed of music
    and room tone, which a cue just before (a door, then the alert) does not lift."""
    n = RATE // 4
    before = sorted(rms(a, f - k * n, f - (k - 1) * n) for k in range(1, 41))
    return db(rms(a, f, f + n)) - db(before[len(before) // 2])


def clock(line):
    m = re.match(r"\[(\d+):(\d+):(\d+)\.(\d+)\]", line)
    if not m:
        return None
    h, mi, s, ms = (int(g) for g in m.groups())
    return h * 3600 + mi * 60 + s + ms / 1000.0


def cues(log_path):
    """(seconds into the recording, clip, the log's own words) of every traced sound."""
    opened, out = None, []
    for line in open(log_path, errors="replace"):
        t = clock(line)
        if t is None:
            continue
        if opened is None and "] audio: " in line:
            opened = t
        m = re.search(r"sound: '([^']+)' at", line)
        if not m:
            continue
        words = line.split("sound: ", 1)[1].strip()
        frame = re.search(r"output frame (\d+)", line)
        if frame:
            out.append((int(frame.group(1)) / RATE, m.group(1), words))
        elif opened is not None:
            out.append((t - opened, m.group(1), words))
    return out


def main(argv):
    path = argv[0]
    log = argv[argv.index("--log") + 1] if "--log" in argv else None
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    loud = 0
    seconds = len(a) // (RATE * CHANNELS)
    for s in range(seconds):
        level = rms(a, s * RATE, (s + 1) * RATE)
        chunk = a[s * RATE * CHANNELS:(s + 1) * RATE * CHANNELS]
        peak = max(abs(v) for v in chunk) / 32768
        loud += db(level) > SILENCE
        bar = "#" * max(0, int((db(level) + 60) / 2))
        print(f"{s:4d} s  rms {db(level):6.1f} dBFS  peak {db(peak):6.1f}  {bar}")
    print(f"{loud} of {seconds} seconds above {SILENCE:.0f} dBFS")
    if log:
        print("cues (recording time, clip, level of its first 0.25 s and its rise over the 2 s before,")
        print("      the high band's rise over the 1.5 s before, its rise over the bed of the 10 s before):")
        for t, clip, words in cues(log):
            f = int(t * RATE)
            on, before = rms(a, f, f + RATE // 4), rms(a, f - 2 * RATE, f)
            print(f"{t:8.2f} s  {clip:10s} {db(on):6.1f} dBFS  ({db(on) - db(before):+5.1f} dB, high "
                  f"{high_band_rise(a, f):+5.1f} dB, bed {bed_rise(a, f):+5.1f} dB)  {words}")


if __name__ == "__main__":
    main(sys.argv[1:])
