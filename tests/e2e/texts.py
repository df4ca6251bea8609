"""Checks that a rectangle of the window at scale 1 holds the texts given,
and nothing else, on black.

    texts.py WID FONT X0,Y0,X1,Y1 X,Y,COLOUR,TEXT... [--timeout S]

X0,Y0,X1,Y1 is the rectangle, both corners included; each text is drawn
from its top-left corner (X, Y) in the EGA colour COLOUR (0 to 15). Reads
the window until it matches or the time is up; prints PASS or FAIL.
"""

import argparse
import sys

import screen


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wid")
    ap.add_argument("font")
    ap.add_argument("box")
    ap.add_argument("texts", nargs="+")
    ap.add_argument("--timeout", type=float, default=10)
    a = ap.parse_args()
    font = screen.load_font(a.font)
    box = tuple(int(v) for v in a.box.split(","))
    texts = []
    for t in a.texts:
        x, y, colour, text = t.split(",", 3)
        texts.append((int(x), int(y), text, screen.PALETTE[int(colour)]))
    said = " and ".join(f"'{t}' at ({x}, {y})" for x, y, t, _ in texts)

    def checks(im):
        if (im.width, im.height) != (640, 350):
            return [("window is 640x350", False, f"{im.width}x{im.height}")]
        return [(f"{said}, nothing else in {box}", *screen.texts_only(im, font, box, texts))]

    sys.exit(0 if screen.wait_for(a.wid, checks, a.timeout) else 1)


if __name__ == "__main__":
    main()
