"""Reading the game's window the way a player sees it: exact pixels.

Standard library only; the window is captured with xwd and turned into a
binary PPM by ImageMagick. The browser test passes a URL in place of the
window: it serves the page's pixels as a PPM.
"""

import gzip
import re
import subprocess
import time
import urllib.request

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
    if str(wid).startswith("http://"):
        try:
            with urllib.request.urlopen(wid, timeout=10) as r:
                return parse_ppm(r.read())
        except (OSError, ValueError):
            return None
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


def load_font(path):
    """The game's 8x8 glyphs, 8 bytes each (the top row first, the leftmost
    pixel in the high bit): the table generated at build time (a C++ list of
    bytes) or a PSF1 console font, gzip-compressed or not."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        glyphs = data[4:4 + 256 * 8]
    else:
        glyphs = bytes(int(v, 16) for v in re.findall(rb"0x([0-9a-fA-F]{2})", data))
    if len(glyphs) != 256 * 8:
        raise ValueError(f"{path}: not 256 glyphs of 8x8")
    return glyphs


def text_pixels(font, x, y, text, size=1):
    """The pixels a text covers, drawn at `size` from its top-left corner
    (x, y): {(x, y)}. A str is encoded in code page 866, bytes are taken as
    they are. A line end leaves no mark."""
    lit = set()
    for n, code in enumerate(text.encode("cp866") if isinstance(text, str) else text):
        if code in (0x0A, 0x0D):
            continue
        for row in range(8):
            bits = font[code * 8 + row]
            for col in range(8):
                if bits & (0x80 >> col):
                    for dy in range(size):
                        for dx in range(size):
                            lit.add((x + 8 * size * n + size * col + dx, y + size * row + dy))
    return lit


def texts_only(im, font, box, texts):
    """Whether the rectangle box = (x0, y0, x1, y1) holds nothing but the
    texts [(x, y, text, colour[, size])] on black: (passed, detail)."""
    want = {}
    for x, y, text, colour, *size in texts:
        for p in text_pixels(font, x, y, text, *size):
            want[p] = colour
    wrong = [(x, y) for y in range(box[1], box[3] + 1) for x in range(box[0], box[2] + 1)
             if im.at(x, y) != want.get((x, y), "000000")]
    if not wrong:
        return True, ""
    x, y = wrong[0]
    return False, f"{len(wrong)} pixels differ, first ({x}, {y}) {im.at(x, y)}"


def wait_for(wid, checks, timeout, stop=None):
    """Reads the window again and again until every check of checks(image)
    -> [(name, passed, detail)] passes or the time is up; prints PASS or
    FAIL for each check of the last reading and says whether all passed.
    Gives None at once, printing nothing, when stop(image) is true."""
    deadline = time.monotonic() + timeout
    results = [("window can be read", False, "")]
    while True:
        im = grab(wid)
        if im:
            if stop and stop(im):
                return None
            results = checks(im)
            if all(ok for _, ok, _ in results):
                break
        if time.monotonic() > deadline:
            break
        time.sleep(0.02)
    for name, ok, detail in results:
        print(f"{'PASS' if ok else 'FAIL'}: {name}" + ("" if ok or not detail else f" ({detail})"))
    return all(ok for _, ok, _ in results)
