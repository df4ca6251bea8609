"""Checks the help page in the window at scale 1.

    helpscreen.py WID FONT HELPFILE [TIMEOUT]

The whole page must be the help file's text in yellow on black: each piece
of a line (up to 79 characters, the line end included) from x 0, the first
at y 10 and each next 10 pixels lower, as many as reach y 340; a carriage
return is no part of the text, nothing after a Ctrl+Z is shown. Reads the
window until it matches or the time is up; prints PASS or FAIL.
"""

import sys

import screen

YELLOW = "ffff55"


def pieces(data):
    """What the page shows of the file, one byte string a screen line."""
    data = data.split(b"\x1a")[0].replace(b"\r", b"")
    out = []
    for line in data.splitlines(keepends=True):
        out += [line[i:i + 79] for i in range(0, len(line), 79)]
    return out[:34]


def main():
    wid, font = sys.argv[1], screen.load_font(sys.argv[2])
    with open(sys.argv[3], "rb") as f:
        shown = pieces(f.read())
    timeout = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    texts = [(0, 10 + 10 * n, piece, YELLOW) for n, piece in enumerate(shown)]

    def checks(im):
        if (im.width, im.height) != (640, 350):
            return [("window is 640x350", False, f"{im.width}x{im.height}")]
        return [
            (f"help page: the {len(shown)} lines of help.txt in yellow from (0, 10), 10 apart, "
             "nothing else", *screen.texts_only(im, font, (0, 0, 639, 349), texts)),
            ("help page: its first line has yellow pixels in (0, 10)-(639, 17)",
             YELLOW in im.colours(0, 10, 639, 17), ""),
        ]

    sys.exit(0 if screen.wait_for(wid, checks, timeout) else 1)


if __name__ == "__main__":
    main()
