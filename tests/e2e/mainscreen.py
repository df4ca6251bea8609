"""Checks the main screen in the game's window at scale 1.

    mainscreen.py WID SELECTED [TIMEOUT [SCALE X Y]]

Reads the window again and again until every check passes or the time is
up, then prints PASS or FAIL for each check; the exit status says whether
all passed. With SCALE X Y the page is looked for at that whole scale with
its top-left corner at (X, Y) of the window, and black all around it.
"""

import sys

import screen

BLACK, GREY, BLUE = "000000", "aaaaaa", "5555ff"
LINE_TOP = [30 + 30 * line for line in range(6)]
SPHERE_AREA = (40, 70, 270, 285)


def line_box(line, selected):
    """Where the glyphs of a menu line may lie: (x0, y0, x1, y1)."""
    top = LINE_TOP[line]
    if line != selected:
        return (377, top, 639, top + 7)
    star = 377 if line == 5 else 361
    return (star, top, 639, top + 15)


def inside(box, x, y):
    return box[0] <= x <= box[2] and box[1] <= y <= box[3]


def checks(im, selected):
    """[(name, passed, detail)] for one capture."""
    out = []

    def check(name, ok, detail=""):
        out.append((name, bool(ok), detail))

    check("window is 640x350", (im.width, im.height) == (640, 350), f"{im.width}x{im.height}")
    if (im.width, im.height) != (640, 350):
        return out
    colours = im.colours(0, 0, 639, 349)
    check("only black, light grey 7 and light blue 9 on the screen",
          colours <= {BLACK, GREY, BLUE}, " ".join(sorted(colours)))

    # Every grey pixel of the panel belongs to one of the six lines.
    boxes = [line_box(line, selected) for line in range(6)]
    stray = [(x, y) for y in range(20, 241) for x in range(340, 640)
             if im.at(x, y) != BLACK and not any(inside(b, x, y) for b in boxes)]
    check("panel: nothing outside the six lines", not stray, f"first at {stray[:1]}")

    for line in range(6):
        top = LINE_TOP[line]
        if line == selected:
            continue
        check(f"line {line} small: blank lead x 345-376",
              im.colours(345, top, 376, top + 7) == {BLACK})
        check(f"line {line} small: words start in the cell x 377-384, y {top}-{top + 7}",
              GREY in im.colours(377, top, 384, top + 7))

    top = LINE_TOP[selected]
    star = 377 if selected == 5 else 361
    words = star + 48
    check(f"line {selected} large: blank before the star x 345-{star - 1}",
          im.colours(345, top, star - 1, top + 15) == {BLACK})
    check(f"line {selected} large: star in the cell x {star}-{star + 15}, y {top}-{top + 15}",
          GREY in im.colours(star, top, star + 15, top + 15))
    check(f"line {selected} large: two blanks x {star + 16}-{words - 1}",
          im.colours(star + 16, top, words - 1, top + 15) == {BLACK})
    check(f"line {selected} large: words start in the cell x {words}-{words + 15}",
          GREY in im.colours(words, top, words + 15, top + 15))
    check(f"line {selected} large: glyphs 16 rows tall, grey below y {top + 7}",
          GREY in im.colours(star, top + 8, 639, top + 15))
    # Size 2 draws each font pixel as a 2x2 square, aligned to the text.
    broken = []
    for y in range(top, top + 16):
        for x in range(345, 640):
            if im.at(x, y) == GREY:
                x0, y0 = x - (x - 345) % 2, y - (y - top) % 2
                if any(im.at(x0 + dx, y0 + dy) != GREY for dx in (0, 1) for dy in (0, 1)
                       if x0 + dx < 640):
                    broken.append((x, y))
    check(f"line {selected} large: every font pixel a 2x2 square", not broken, f"first at {broken[:1]}")

    check("sphere: light blue within x 100-220, y 115-235", BLUE in im.colours(100, 115, 220, 235))
    x0, y0, x1, y1 = SPHERE_AREA
    outside = [(x, y) for y in range(350) for x in range(340)
               if im.at(x, y) == BLUE and not (x0 <= x <= x1 and y0 <= y <= y1)]
    check("sphere: nothing blue outside its area", not outside, f"first at {outside[:1]}")
    return out


def unscaled(im, scale, left, top):
    """The page shown at `scale` from (left, top): (640x350 image, checks)."""
    out = []
    right, bottom = left + 640 * scale, top + 350 * scale
    fits = left >= 0 and top >= 0 and right <= im.width and bottom <= im.height
    out.append((f"page at scale {scale} fits the window from ({left}, {top})", fits,
                f"window {im.width}x{im.height}"))
    if not fits:
        return None, out
    borders = set()
    for box in ((0, 0, im.width - 1, top - 1), (0, bottom, im.width - 1, im.height - 1),
                (0, top, left - 1, bottom - 1), (right, top, im.width - 1, bottom - 1)):
        if box[0] <= box[2] and box[1] <= box[3]:
            borders |= im.colours(*box)
    out.append(("black borders around the page", borders <= {BLACK}, " ".join(sorted(borders))))
    rgb = bytearray()
    uneven = 0
    for y in range(350):
        first = ((top + y * scale) * im.width + left) * 3  # a block's top-left pixel
        last = first + ((scale - 1) * im.width + scale - 1) * 3  # and its bottom-right one
        for x in range(0, 640 * scale * 3, scale * 3):
            px = im.rgb[first + x:first + x + 3]
            rgb += px
            uneven += px != im.rgb[last + x:last + x + 3]
    out.append((f"each page pixel a sharp {scale}x{scale} square", uneven == 0, f"{uneven} not"))
    return screen.Image(640, 350, bytes(rgb)), out


def main():
    wid, selected = sys.argv[1], int(sys.argv[2])
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    placed = [int(v) for v in sys.argv[4:7]] if len(sys.argv) > 6 else None

    def all_checks(im):
        results = []
        if placed:
            im, results = unscaled(im, *placed)
        if im:
            results += checks(im, selected)
        return results

    sys.exit(0 if screen.wait_for(wid, all_checks, timeout) else 1)


if __name__ == "__main__":
    main()
