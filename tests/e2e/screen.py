"""Reading the game's window the way a player sees it: exact pixels.

Standard library only; the window is captured with xwd and turned into a
binary PPM by ImageMagick.
"""

import subprocess

CONVERT = "convert-im6.q16"

PALETTE = [
    "000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
    "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff",
]


class Image:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # 3 bytes a pixel, rows top to bottom

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i:i + 3].hex()

    def colours(self, x0, y0, x1, y1):
        """The set of colours in the rectangle, both corners included."""
        seen = set()
        for y in range(max(y0, 0), min(y1, self.height - 1) + 1):
            row = self.rgb[(y * self.width) * 3:(y * self.width + self.width) * 3]
            for x in range(max(x0, 0), min(x1, self.width - 1) + 1):
                seen.add(row[x * 3:x * 3 + 3].hex())
        return seen


def parse_ppm(data):
    """A binary (P6) PPM with 8-bit samples; comments allowed in the header."""
    fields = []
    i = 0
    while len(fields) < 4:
        while i < len(data) and data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while i < len(data) and data[i:i + 1] != b"\n":
                i += 1
            continue
        start = i
        while i < len(data) and not data[i:i + 1].isspace():
            i += 1
        fields.append(data[start:i])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[i + 1:i + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("PPM shorter than its header says")
    return Image(width, height, pixels)


def grab(wid):
    """The window's pixels, or None when it cannot be read (yet)."""
    try:
        xwd = subprocess.run(["xwd", "-id", str(wid), "-silent"], capture_output=True, timeout=10)
        if xwd.returncode != 0 or not xwd.stdout:
            return None
        ppm = subprocess.run([CONVERT, "xwd:-", "ppm:-"], input=xwd.stdout, capture_output=True,
                             timeout=10)
        if ppm.returncode != 0:
            return None
        return parse_ppm(ppm.stdout)
    except (OSError, ValueError, subprocess.TimeoutExpired):
        return None
