"""The tones in a capture of the game's sound (SDL's disk audio driver:
headerless signed 16-bit little-endian mono at 44100 Hz).

A square wave is cut into half-periods at its zero crossings; runs of
half-periods of about the same length are one tone, runs of zeros are
silence. Prints one line per tone: frequency, first sample, length in
samples and in milliseconds.

    tones.py FILE                         list the tones
    tones.py FILE HZ SAMPLES [TIMEOUT]    wait for the first tone to end, then
                                          check its pitch (within 1 Hz) and its
                                          length (within 1 ms)
"""

import array
import sys
import time

RATE = 44100


def runs(samples):
    """(sign, length) of each stretch of equal sign; sign 0 is silence."""
    out = []
    sign, length = 0, 0
    for v in samples:
        s = (v > 0) - (v < 0)
        if s == sign:
            length += 1
        else:
            if length:
                out.append((sign, length))
            sign, length = s, 1
    if length:
        out.append((sign, length))
    return out


def tones(samples):
    """[(hz, start, length)] of the sounding stretches, in order."""
    found = []
    pos = 0
    current = None  # [start, length, half-periods, sum of their lengths]
    stretch = runs(samples)
    for i, (sign, length) in enumerate(stretch):
        if sign == 0:
            if current:
                found.append(current)
                current = None
            pos += length
            continue
        off = False  # differs from the tone so far by more than a tenth
        if current and current[2] > 1:
            mean = current[3] / current[2]
            off = abs(length - mean) > max(1.5, mean / 10)
            before_silence = i + 1 == len(stretch) or stretch[i + 1][0] == 0
            # A new pitch, unless it is the last half-period, cut short by
            # the silence.
            if off and not (before_silence and length < mean):
                found.append(current)
                current = None
                off = False
        if not current:
            current = [pos, 0, 0, 0]
        current[1] += length
        if not off:  # a cut half-period counts for the length only
            current[2] += 1
            current[3] += length
        pos += length
    if current:
        found.append(current)
    return [(RATE * halves / (2 * total), start, length) for start, length, halves, total in found]


def read(path):
    data = array.array("h")
    with open(path, "rb") as f:
        raw = f.read()
    data.frombytes(raw[:len(raw) // 2 * 2])
    if sys.byteorder == "big":
        data.byteswap()
    return data


def first_finished_tone(path):
    """The first tone once silence follows it, else None."""
    try:
        samples = read(path)
    except OSError:
        return None
    found = tones(samples)
    if not found:
        return None
    hz, start, length = found[0]
    if len(samples) - (start + length) < 1024:
        return None
    return hz, start, length


def main():
    path = sys.argv[1]
    if len(sys.argv) < 4:
        for hz, start, length in tones(read(path)):
            print(f"{hz:8.1f} Hz  from {start:8d}  {length:7d} samples  {length * 1000 / RATE:8.2f} ms")
        return
    want_hz, want_length = float(sys.argv[2]), int(sys.argv[3])
    deadline = time.monotonic() + (float(sys.argv[4]) if len(sys.argv) > 4 else 5.0)
    tone = first_finished_tone(path)
    while tone is None and time.monotonic() < deadline:
        time.sleep(0.05)
        tone = first_finished_tone(path)
    if tone is None:
        print(f"FAIL: a tone of {want_hz:g} Hz is captured (none)")
        sys.exit(1)
    hz, _, length = tone
    ok_hz = abs(hz - want_hz) < 1
    ok_length = abs(length - want_length) <= RATE // 1000
    print(f"{'PASS' if ok_hz else 'FAIL'}: the tone is {want_hz:g} Hz ({hz:.1f} Hz)")
    print(f"{'PASS' if ok_length else 'FAIL'}: the tone lasts {want_length} samples ({length})")
    sys.exit(0 if ok_hz and ok_length else 1)


if __name__ == "__main__":
    main()
