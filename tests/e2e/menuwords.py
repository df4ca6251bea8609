"""Reads the main menu's six lines in the window at scale 1.

    menuwords.py WID FONT SELECTED WORDS... [--timeout S]

The panel must hold those six items' words and nothing else, in light
grey: each unselected line from x 377, the selected one at double size
after its star. Reads the window until it does or the time is up; prints
PASS or FAIL.
"""

import sys

import screen

GREY = "aaaaaa"


def main():
    args = sys.argv[1:]
    timeout = 10.0
    if "--timeout" in args:
        i = args.index("--timeout")
        timeout = float(args[i + 1])
        del args[i:i + 2]
    wid, font, selected, words = args[0], screen.load_font(args[1]), int(args[2]), args[3:]
    texts = []
    for line, word in enumerate(words):
        top = 30 + 30 * line
        if line == selected:
            texts.append((345, top, ("  *  " if line == 5 else " *  ") + word, GREY, 2))
        else:
            texts.append((377, top, word, GREY))

    def checks(im):
        if (im.width, im.height) != (640, 350):
            return [("window is 640x350", False, f"{im.width}x{im.height}")]
        return [(f"the main menu reads {' / '.join(words)}, line {selected} selected",
                 *screen.texts_only(im, font, (340, 20, 639, 240), texts))]

    sys.exit(0 if screen.wait_for(wid, checks, timeout) else 1)


if __name__ == "__main__":
    main()
