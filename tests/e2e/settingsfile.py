"""Checks the settings file as the game's first start writes it in Russian.

    settingsfile.py FILE lf|crlf

lf: UTF-8, each line ended by LF; crlf (Windows): UTF-8 after a byte-order
mark, each line ended by CR LF. Either way a comment in Russian first, then
every key commented out at its default, on a line of its own.
"""

import sys

KEYS = ["#language = auto", "#picture = 4:3", "#scale = auto", "#fullscreen = no", "#numbers = no"]


def problems(data, crlf):
    out = []
    mark = b"\xef\xbb\xbf"
    if data.startswith(mark) != crlf:
        out.append("a byte-order mark" if crlf else "no byte-order mark")
    eol = b"\r\n" if crlf else b"\n"
    lines = data.removeprefix(mark).split(eol)
    if lines[-1] != b"" or any(b"\r" in x or b"\n" in x for x in lines):
        out.append("every line ended by " + ("CR LF" if crlf else "LF"))
    try:
        text = [x.decode("utf-8") for x in lines]
    except UnicodeDecodeError:
        return out + ["UTF-8"]
    if not text[0].startswith("# Настройки razgadka"):
        out.append("the Russian comment first")
    out += [k for k in KEYS if k not in text]
    return out


def main():
    path, ends = sys.argv[1], sys.argv[2]
    try:
        data = open(path, "rb").read()
    except OSError as e:
        print(f"FAIL: the settings file {path}: {e}")
        return 1
    wrong = problems(data, ends == "crlf")
    if wrong:
        print(f"FAIL: the settings file {path}, not: " + ", ".join(wrong))
        return 1
    print(f"PASS: the settings file {path}: Russian UTF-8, line ends {ends}, every key at its default")
    return 0


if __name__ == "__main__":
    sys.exit(main())
