"""A saved game as the game writes it, and the markers a guess earns.

    savedgame.py FILE GUESS [crlf]

checks the file of a game at difficulty 1 saved right after its first row,
GUESS (such as 1234), was scored: the exact text (its lines ending in LF,
or with crlf in CR LF, as on Windows), every field, and the markers of row
0 worked out here from the secret in the file. Prints PASS or
FAIL for each check; the exit status says whether all passed.
"""

import sys

ROWS, PLACES = 15, 6
EMPTY, EXACT, COLOUR = 2, 8, 15
EXACT_MARK, COLOUR_MARK = 26, 36  # what scoring leaves in the guess


def read(path):
    """The 196 numbers of a saved game by name, and its bytes."""
    with open(path, "rb") as f:
        data = f.read()
    values = [int(v) for v in data.split()]
    if len(values) != 196:
        raise ValueError(f"{len(values)} numbers, not 196")
    s = {
        "mhelp": [values[6 * i:6 * i + 6] for i in range(ROWS)],
        "mcol": [values[90 + 6 * i:96 + 6 * i] for i in range(ROWS)],
        "hod": values[180],
        "mcomb": values[181:187],
        "mtemp": values[187:193],
        "fl": values[193],
        "dif": values[194],
        "soun": values[195],
    }
    return s, values, data


def markers(secret, guess):
    """(exact, colour): the right colours in the right places, then the
    further right colours, each place of either row counted once."""
    exact = sum(s == g for s, g in zip(secret, guess))
    both = sum(min(secret.count(c), guess.count(c)) for c in range(1, 9))
    return exact, both - exact


def marker_row(secret, guess):
    """The row of markers as the game records it: exact ones first."""
    exact, colour = markers(secret, guess)
    return [EXACT] * exact + [COLOUR] * colour + [EMPTY] * (PLACES - exact - colour)


def checks(path, guess, eol=b"\n"):
    out = []

    def check(name, ok, detail=""):
        out.append((name, bool(ok), detail))

    try:
        s, values, data = read(path)
    except (OSError, ValueError) as e:
        check(f"{path} reads as 196 numbers", False, str(e))
        return out
    ends = "CR LF" if eol == b"\r\n" else "LF"
    check(f"the file is 196 lines of a number and {ends}", data == b"".join(b"%d" % v + eol for v in values))
    dif = s["dif"]
    check("dif 4 (difficulty 1), hod 1, fl 0, soun 1",
          (dif, s["hod"], s["fl"], s["soun"]) == (4, 1, 0, 1),
          f"dif {dif}, hod {s['hod']}, fl {s['fl']}, soun {s['soun']}")
    if dif != 4:
        return out
    secret = s["mcomb"][:dif]
    check("the secret: six places of colours 1-8", all(1 <= c <= 8 for c in s["mcomb"]),
          f"{s['mcomb']}")
    exact, colour = markers(secret, guess)
    print(f"the secret is {' '.join(map(str, secret))}; "
          f"{' '.join(map(str, guess))} earns {exact} exact and {colour} colour markers")
    check(f"mcol row 0 is the guess {guess}, the rest of mcol empty",
          s["mcol"] == [guess + [0] * (PLACES - dif)] + [[0] * PLACES] * (ROWS - 1), f"row 0 {s['mcol'][0]}")
    want = marker_row(secret, guess)
    check(f"mhelp row 0 is {want}, the rest of mhelp empty",
          s["mhelp"] == [want] + [[EMPTY] * PLACES] * (ROWS - 1), f"row 0 {s['mhelp'][0]}")
    t = s["mtemp"][:dif]
    check(f"mtemp: {exact} places marked {EXACT_MARK}, {colour} marked {COLOUR_MARK}, the others the guess",
          t.count(EXACT_MARK) == exact and t.count(COLOUR_MARK) == colour
          and all(v in (EXACT_MARK, COLOUR_MARK, g) for v, g in zip(t, guess)), f"{s['mtemp']}")
    return out


def main():
    guess = [int(c) for c in sys.argv[2]]
    eol = b"\r\n" if sys.argv[3:] == ["crlf"] else b"\n"
    results = checks(sys.argv[1], guess, eol)
    for name, ok, detail in results:
        print(f"{'PASS' if ok else 'FAIL'}: {name}" + ("" if ok or not detail else f" ({detail})"))
    sys.exit(0 if all(ok for _, ok, _ in results) else 1)


if __name__ == "__main__":
    main()
