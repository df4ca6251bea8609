"""Checks the board screen of a game in the window at scale 1.

    board.py WID FONT [--row I:COLOURS]... [--saved FILE] [--numbers]
             [--hint TEXT] [--counter N] [--menu-black | --menu L:C]
             [--won-hint TEXT] [--timeout S]

--row 0:1234  row 0 holds those balls, its other places are empty (its
              markers are not looked at)
--saved FILE  every row of that saved game: the balls of the played rows,
              their markers worked out from the secret, the row being
              entered, and nothing above
--numbers     the balls of those rows and of the palette carry their colour
              number, in black or white against the ball, apart from the
              highlight; the markers carry none
--hint TEXT   the hint line holds that text and nothing else
--counter N   the turn counter reads N ("ход - 1" until the first row is
              scored)
--menu-black  the menu area below the palette panel is black
--menu L:C    the in-game menu there, level L (0 top, 1 game, 2 sound) with
              cell C highlighted, and nothing else
--won-hint T  stop at once, with status 3, when the hint line reads T

Reads the window until every check passes or the time is up; prints PASS
or FAIL for each check; the exit status says whether all passed.
"""

import argparse
import sys

import savedgame
import screen

BLACK, GREEN, CYAN, WHITE, YELLOW = "000000", "00aa00", "00aaaa", "ffffff", "ffff55"
HINT_BOX, HINT_AT = (415, 20, 570, 35), (420, 27)
COUNTER_BOX = (505, 65, 520, 80)
MENU_AREA = (400, 295, 580, 345)
# The menu's cells 1-4, clockwise from the top left: inside the grid lines,
# and where each text starts.
CELLS = [(401, 296, 489, 319), (491, 296, 579, 319), (491, 321, 579, 344), (401, 321, 489, 344)]
CELL_TEXT_AT = [(410, 305), (500, 305), (500, 330), (410, 330)]
# The colour of each ball's number: the one that stands out against it.
NUMBER_COLOUR = {1: WHITE, 2: BLACK, 3: BLACK, 4: WHITE, 5: WHITE, 6: WHITE, 7: BLACK, 8: WHITE}
MENU_TEXTS = [["Игра", "Звук", "Вернуться", "Сдаюсь"],
              ["Сохранить", "", "Вернуться", ""],
              ["Включить", "Выключить", "Вернуться", ""]]


def row_y(i):
    return 320 - 21 * i


PALETTE_X = 450


def palette_y(n):
    return 100 + 21 * (n - 1)


def place_x(j):
    return 194 + 24 * j


def marker_x(k):
    return 150 - 24 * k


def ball_wrong(im, x, y, colour, font=None):
    """Why the ball at (x, y) is not of that colour (None when it is). The
    body is probed at its centre and left-below it, away from the white
    highlight at (x + 3, y - 3), which a ball of any colour has; its edge
    at x - 10 and x + 10, with black one pixel further out. With the font,
    the ball carries its number instead of a plain centre."""
    body = screen.PALETTE[colour]
    probes = ((x - 5, y + 3, body), (x - 10, y, body), (x + 10, y, body), (x - 11, y, BLACK), (x + 11, y, BLACK))
    if font is None:
        probes += ((x, y, body), (x + 3, y - 3, WHITE))
    wrong = [f"({px}, {py}) {im.at(px, py)}" for px, py, want in probes if im.at(px, py) != want]
    if font is not None:
        wrong += number_wrong(im, font, x, y, colour)
    return f"ball {colour} at ({x}, {y}): {' '.join(wrong)}" if wrong else None


def number_wrong(im, font, x, y, colour):
    """What differs from the ball's number in its 8 x 8 cell, a row below
    the middle of the ball: the digit's pixels in its colour, the rest the
    ball's body, or white where the highlight is, up and right of it."""
    lit = screen.text_pixels(font, x - 4, y - 3, str(colour))
    body = screen.PALETTE[colour]
    wrong = []
    for py in range(y - 3, y + 5):
        for px in range(x - 4, x + 4):
            seen = im.at(px, py)
            if (px, py) in lit:
                ok = seen == NUMBER_COLOUR[colour]
            else:
                ok = seen == body or (seen == WHITE and abs(px - x - 5) <= 2 and abs(py - y + 4) <= 2)
            if not ok:
                wrong.append((px, py))
    return [f"{len(wrong)} pixels of its number differ, first {wrong[0]} {im.at(*wrong[0])}"] if wrong else []


def empty_wrong(im, x, y):
    seen = (im.at(x, y), im.at(x - 5, y + 3), im.at(x + 3, y - 3))
    return None if seen == (BLACK,) * 3 else f"({x}, {y}) {'/'.join(seen)} where none"


def balls_wrong(im, i, colours, font=None):
    """What differs from row i holding those balls in places 0.., the
    other places empty; with the font, each carries its number."""
    y = row_y(i)
    wrong = [ball_wrong(im, place_x(j), y, c, font) for j, c in enumerate(colours)]
    wrong += [empty_wrong(im, place_x(j), y) for j in range(len(colours), savedgame.PLACES)]
    return [w for w in wrong if w]


def markers_wrong(im, i, markers):
    """What differs from row i's markers (colour numbers, exact ones first)
    at x 150, 126, …, the other marker places empty."""
    y = row_y(i)
    wrong = [ball_wrong(im, marker_x(k), y, c) for k, c in enumerate(markers)]
    wrong += [empty_wrong(im, marker_x(k), y) for k in range(len(markers), savedgame.PLACES)]
    return [w for w in wrong if w]


def row_checks(im, rows, font=None):
    """[(name, passed, detail)] for rows [(i, colours, markers or None when
    they are not looked at)]; the rows with nothing in them in one check.
    With the font, each ball carries its number."""
    out, empty, wrong_in_empty = [], [], []
    for i, colours, markers in rows:
        if not colours and not markers:
            empty.append(i)
            wrong_in_empty += balls_wrong(im, i, []) + ([] if markers is None else markers_wrong(im, i, []))
            continue
        wrong = balls_wrong(im, i, colours, font)
        out.append((f"row {i}: balls {' '.join(map(str, colours))}{' numbered' if font else ''} "
                    f"from x 194, y {row_y(i)}, the other places empty", not wrong, " ".join(wrong)))
        if markers is not None:
            wrong = markers_wrong(im, i, markers)
            out.append((f"row {i}: {markers.count(8)} dark grey, {markers.count(15)} white markers "
                        "from x 150 leftwards, the other places empty", not wrong, " ".join(wrong)))
    if empty:
        out.append((f"row{'s' if len(empty) > 1 else ''} {', '.join(map(str, empty))}: nothing drawn",
                    not wrong_in_empty, " ".join(wrong_in_empty)))
    return out


def menu_check(im, font, level, cell):
    """The menu area holds the grid in green, the highlighted cell cyan
    inside and the level's texts in yellow, and nothing else."""
    texts = [(*at, text, YELLOW) for at, text in zip(CELL_TEXT_AT, MENU_TEXTS[level])]
    x0, y0, x1, y1 = CELLS[cell - 1]
    want_text = {p for t in texts for p in screen.text_pixels(font, *t[:3])}
    wrong = []
    for y in range(MENU_AREA[1], MENU_AREA[3] + 1):
        for x in range(MENU_AREA[0], MENU_AREA[2] + 1):
            if (x, y) in want_text:
                want = YELLOW
            elif x in (400, 490, 580) or y in (295, 320, 345):
                want = GREEN
            elif x0 <= x <= x1 and y0 <= y <= y1:
                want = CYAN
            else:
                want = BLACK
            if im.at(x, y) != want:
                wrong.append((x, y))
    detail = f"{len(wrong)} pixels differ, first {wrong[0]} {im.at(*wrong[0])}" if wrong else ""
    return (f"in-game menu: level {level}, cell {cell} highlighted ('{MENU_TEXTS[level][cell - 1]}')",
            not wrong, detail)


def saved_rows(path):
    """[(row, colours, markers)] of a saved game, the markers worked out
    here from its secret; the row being entered has no markers."""
    s, _, _ = savedgame.read(path)
    dif, secret = s["dif"], s["mcomb"][:s["dif"]]
    rows = []
    for i in range(s["hod"]):
        guess = s["mcol"][i][:dif]
        exact, colour = savedgame.markers(secret, guess)
        rows.append((i, guess, [8] * exact + [15] * colour))
    if s["hod"] < savedgame.ROWS:
        rows.append((s["hod"], s["mtemp"][:s["fl"]], []))
        rows += [(i, [], []) for i in range(s["hod"] + 1, savedgame.ROWS)]
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wid")
    ap.add_argument("font")
    ap.add_argument("--row", action="append", default=[])
    ap.add_argument("--saved")
    ap.add_argument("--numbers", action="store_true")
    ap.add_argument("--hint")
    ap.add_argument("--counter", type=int)
    ap.add_argument("--menu-black", action="store_true")
    ap.add_argument("--menu")
    ap.add_argument("--won-hint")
    ap.add_argument("--timeout", type=float, default=10)
    a = ap.parse_args()
    font = screen.load_font(a.font)
    rows = saved_rows(a.saved) if a.saved else []
    for row in a.row:
        i, colours = row.split(":")
        rows.append((int(i), [int(c) for c in colours], None))

    def checks(im):
        if (im.width, im.height) != (640, 350):
            return [("window is 640x350", False, f"{im.width}x{im.height}")]
        out = row_checks(im, rows, font if a.numbers else None)
        if a.numbers:
            wrong = [w for n in range(1, 9) if (w := ball_wrong(im, PALETTE_X, palette_y(n), n, font))]
            out.append(("the palette: balls 1 to 8 carry their numbers", not wrong, " ".join(wrong)))
        if a.hint is not None:
            out.append((f"hint line reads '{a.hint}'",
                        *screen.texts_only(im, font, HINT_BOX, [(*HINT_AT, a.hint, YELLOW)])))
        if a.counter is not None:
            # Until a row is scored the panel's own label shows through.
            text = (460, 70, "ход - 1", WHITE) if a.counter == 1 else (507, 70, str(a.counter), WHITE)
            out.append((f"turn counter reads {a.counter}",
                        *screen.texts_only(im, font, COUNTER_BOX, [text])))
        if a.menu_black:
            seen = im.colours(*MENU_AREA)
            out.append(("menu area (400, 295)-(580, 345) black", seen == {BLACK}, " ".join(sorted(seen))))
        if a.menu:
            out.append(menu_check(im, font, *map(int, a.menu.split(":"))))
        return out

    def won(im):
        return a.won_hint is not None and (im.width, im.height) == (640, 350) and \
            screen.texts_only(im, font, HINT_BOX, [(*HINT_AT, a.won_hint, YELLOW)])[0]

    ok = screen.wait_for(a.wid, checks, a.timeout, stop=won)
    if ok is None:
        print(f"the hint line reads '{a.won_hint}'")
        sys.exit(3)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
