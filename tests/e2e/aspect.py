"""Checks the 4:3 picture in the game's window, measured in window pixels.

    aspect.py WID main [TIMEOUT]       the main screen: the window 4:3 within
                                       one pixel, the picture filling it, the
                                       sphere about 1.37 times as tall as wide
    aspect.py WID board [TIMEOUT]      the board: palette ball 1 as tall as
                                       wide, within 5 %
    aspect.py WID bars W H [TIMEOUT]   the window W x H (a full screen), the
                                       picture the largest 4:3 area in the
                                       middle of it, black bars beside it
    aspect.py WID edge N               prints the window pixel at the top edge
                                       of palette ball N, in the middle of it
    aspect.py WID ball X Y COLOUR      the ball at page (X, Y) shows colour
                                       COLOUR (an index) at its body
    aspect.py WID blended [TIMEOUT]    the sphere's edges blend: more colours
                                       around it than the page's 16 (on any
                                       depth of the X server's screen)

Reads the window again and again until every check passes or the time is
up; prints PASS or FAIL for each; the exit status says whether all passed.
The picture's place is worked out from the window's size as the game works
it out: the largest 4:3 area, centred, or, where that is up to a tenth wider
than a whole multiple of 640x480, that multiple.
"""

import sys

import screen

BLUE_SPHERE = (0x55, 0x55, 0xFF)
BALL_RGB = [tuple(int(c[i:i + 2], 16) for i in (0, 2, 4)) for c in screen.PALETTE]


def area(w, h):
    k = max(min(w // 4, h // 3), 160)
    whole = 160 * (4 * k // 640)
    if 4 * k * 10 <= 4 * whole * 11:
        k = whole
    return (w - 4 * k) // 2, (h - 3 * k) // 2, 4 * k, 3 * k


def rgb(im, x, y):
    i = (y * im.width + x) * 3
    return im.rgb[i], im.rgb[i + 1], im.rgb[i + 2]


def window_of(a, px, py):
    """The window pixel at the middle of page pixel (px, py)."""
    ax, ay, aw, ah = a
    return ax + ((2 * px + 1) * aw) // (2 * 640), ay + ((2 * py + 1) * ah) // (2 * 350)


def mostly(pixel, colour):
    """Nearer to the colour than to black: the pixel shows it, perhaps
    blended with black on an edge."""
    return sum((p - c) ** 2 for p, c in zip(pixel, colour)) < sum(p * p for p in pixel)


def box_of(im, x0, y0, x1, y1, keep):
    xs, ys = [], []
    for y in range(max(y0, 0), min(y1, im.height - 1) + 1):
        for x in range(max(x0, 0), min(x1, im.width - 1) + 1):
            if keep(rgb(im, x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def page_box(a, l, t, r, b):
    """Page rectangle (l, t)-(r, b), corners included, in window pixels."""
    ax, ay, aw, ah = a
    return ax + l * aw // 640, ay + t * ah // 350, ax + ((r + 1) * aw - 1) // 640, ay + ((b + 1) * ah - 1) // 350


def ball_box(im, a, n):
    """The window box of palette ball n (with its white highlight)."""
    y = 100 + 21 * (n - 1)
    keep = lambda p: mostly(p, BALL_RGB[n]) or mostly(p, BALL_RGB[15])  # noqa: E731
    return box_of(im, *page_box(a, 437, y - 9, 463, y + 9), keep)


def black_outside(im, a):
    ax, ay, aw, ah = a
    lit = set()
    for box in ((0, 0, im.width - 1, ay - 1), (0, ay + ah, im.width - 1, im.height - 1),
                (0, ay, ax - 1, ay + ah - 1), (ax + aw, ay, im.width - 1, ay + ah - 1)):
        if box[0] <= box[2] and box[1] <= box[3]:
            lit |= im.colours(*box)
    return lit <= {"000000"}, " ".join(sorted(lit))


def main_checks(im):
    out = []
    a = area(im.width, im.height)
    out.append((f"window {im.width}x{im.height} is 4:3 within one pixel",
                abs(4 * im.height - 3 * im.width) <= 4, ""))
    out.append(("the picture fills it", abs(a[2] - im.width) <= 4 and abs(a[3] - im.height) <= 3,
                f"area {a}"))
    out.append(("black outside the picture", *black_outside(im, a)))
    sphere = box_of(im, *page_box(a, 40, 70, 270, 285), lambda p: mostly(p, BLUE_SPHERE))
    if not sphere:
        out.append(("the sphere is shown", False, ""))
        return out
    w, h = sphere[2] - sphere[0] + 1, sphere[3] - sphere[1] + 1
    ratio = h / w
    out.append((f"the sphere is about 1.37 times as tall as wide ({w}x{h}: {ratio:.3f})",
                abs(ratio / 1.3714 - 1) < 0.04, ""))
    grey = box_of(im, *page_box(a, 345, 20, 639, 240), lambda p: p == (0xAA, 0xAA, 0xAA))
    out.append(("the menu is shown in light grey", grey is not None, ""))
    return out


def board_checks(im):
    a = area(im.width, im.height)
    out = []
    for n in (1, 4, 8):
        b = ball_box(im, a, n)
        if not b:
            out.append((f"palette ball {n} is shown", False, ""))
            continue
        w, h = b[2] - b[0] + 1, b[3] - b[1] + 1
        out.append((f"palette ball {n} as tall as wide within 5 % ({w}x{h})", abs(h / w - 1) <= 0.05, ""))
    return out


def bars_checks(im, size):
    a = area(im.width, im.height)
    out = [(f"the window is {size[0]}x{size[1]}", (im.width, im.height) == size, f"{im.width}x{im.height}")]
    out.append((f"black bars beside the picture at {a}", *black_outside(im, a)))
    lit = box_of(im, 0, 0, im.width - 1, im.height - 1, lambda p: p != (0, 0, 0))
    inside = lit and lit[0] >= a[0] and lit[2] < a[0] + a[2] and lit[1] >= a[1] and lit[3] < a[1] + a[3]
    out.append(("the page is drawn within the picture's area", bool(inside), f"lit {lit}"))
    sphere = box_of(im, *page_box(a, 40, 70, 270, 285), lambda p: mostly(p, BLUE_SPHERE))
    if sphere:
        ratio = (sphere[3] - sphere[1] + 1) / (sphere[2] - sphere[0] + 1)
        out.append((f"the sphere about 1.37 times as tall as wide ({ratio:.3f})", abs(ratio / 1.3714 - 1) < 0.04, ""))
    else:
        out.append(("the sphere is shown", False, ""))
    grey = box_of(im, *page_box(a, 345, 20, 639, 240), lambda p: mostly(p, (0xAA, 0xAA, 0xAA)))
    out.append(("the menu is shown in light grey", grey is not None, ""))
    return out


def blended_checks(im):
    a = area(im.width, im.height)
    seen = im.colours(*page_box(a, 40, 70, 270, 285))
    return [(f"the sphere's edges blend ({len(seen)} colours around it)", len(seen) > 16, "")]


def main():
    wid, what = sys.argv[1], sys.argv[2]
    if what == "edge":
        n = int(sys.argv[3])
        for _ in range(250):
            im = screen.grab(wid)
            b = im and ball_box(im, area(im.width, im.height), n)
            if b:
                print((b[0] + b[2]) // 2, b[1])
                return
        sys.exit(1)
    if what == "ball":
        px, py, colour = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])

        def checks(im):
            x, y = window_of(area(im.width, im.height), px - 5, py + 3)
            got = "%02x%02x%02x" % rgb(im, x, y)
            return [(f"the ball at page ({px}, {py}) has colour {colour}", got == screen.PALETTE[colour], got)]
        sys.exit(0 if screen.wait_for(wid, checks, 5) else 1)
    if what == "bars":
        size = (int(sys.argv[3]), int(sys.argv[4]))
        timeout = float(sys.argv[5]) if len(sys.argv) > 5 else 5.0
        sys.exit(0 if screen.wait_for(wid, lambda im: bars_checks(im, size), timeout) else 1)
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    checks = {"main": main_checks, "board": board_checks, "blended": blended_checks}[what]
    sys.exit(0 if screen.wait_for(wid, checks, timeout) else 1)


if __name__ == "__main__":
    main()
