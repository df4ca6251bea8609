"""Checks that the main screen is shown somewhere in a window that holds
more than the game's, such as a compositor's output.

    shown.py WID [TIMEOUT]

The page is told by its own colours, exact: the sphere's light blue 9 and
the menu's light grey 7, as many pixels of each as the page has at scale 1
at the least. Reads the window again and again until they are there or the
time is up, and prints PASS or FAIL.
"""

import sys

import screen

BLUE, GREY = "5555ff", "aaaaaa"
AT_LEAST = {BLUE: 1000, GREY: 1000}  # scale 1 draws about 5000 and 1700


def checks(im):
    counts = {BLUE: 0, GREY: 0}
    for i in range(0, len(im.rgb), 3):
        c = im.rgb[i:i + 3].hex()
        if c in counts:
            counts[c] += 1
    return [(f"the page's {name} shown", counts[c] >= AT_LEAST[c], f"{counts[c]} pixels")
            for name, c in (("light blue sphere", BLUE), ("light grey menu", GREY))]


def main():
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    sys.exit(0 if screen.wait_for(sys.argv[1], checks, timeout) else 1)


if __name__ == "__main__":
    main()
