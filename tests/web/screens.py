"""Checks screens of the page that the desktop test has no reader for.

    screens.py records URL FONT NAME:SCORE...  the records table: those
                                               records from the top, the rest
                                               of the ten empty with 0
    screens.py ending URL FONT [TEXT]          the ending line alone on black
                                               (the Russian one, or TEXT)

URL serves the canvas as a PPM. Reads it until every check passes or the
time is up (10 s); prints PASS or FAIL; the exit status says whether all
passed.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import screen  # noqa: E402

RED, GREY = "ff5555", "aaaaaa"
ENDING = "Игра окончена. Обновите страницу, чтобы начать заново."


def records_checks(font, records):
    rows = records + [("", 0)] * (10 - len(records))
    names = [(150, 30 + 30 * i, name, RED) for i, (name, _) in enumerate(rows)]
    scores = [(450, 30 + 30 * i, str(score), RED) for i, (_, score) in enumerate(rows)]
    title = [(250, 10, "Лучшие достижения:", RED)]

    def checks(im):
        return [
            ("records: the title", *screen.texts_only(im, font, (136, 4, 494, 21), title)),
            ("records: the names", *screen.texts_only(im, font, (136, 23, 314, 319), names)),
            ("records: the scores", *screen.texts_only(im, font, (316, 23, 494, 319), scores)),
        ]
    return checks


def ending_checks(font, ending):
    text = [((640 - 8 * len(ending)) // 2, 171, ending, GREY)]

    def checks(im):
        return [(f"the ending line '{ending}' alone on black",
                 *screen.texts_only(im, font, (0, 0, 639, 349), text))]
    return checks


def main():
    what, url, font = sys.argv[1], sys.argv[2], screen.load_font(sys.argv[3])
    if what == "records":
        records = []
        for arg in sys.argv[4:]:
            name, score = arg.rsplit(":", 1)
            records.append((name, int(score)))
        checks = records_checks(font, records)
    else:
        checks = ending_checks(font, sys.argv[4] if len(sys.argv) > 4 else ENDING)
    sys.exit(0 if screen.wait_for(url, checks, 10) else 1)


if __name__ == "__main__":
    main()
