"""Prints what a Windows shortcut (.lnk) starts: TARGET|ARGUMENTS|FOLDER.

    shortcut.py FILE.lnk

The target is the local path of its link information, the arguments and
the folder it starts in are its strings, as the Shell Link format
([MS-SHLLINK]) lays them out.
"""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, UNICODE = 0x1, 0x2, 0x80
# The strings that follow the link information, in their order, by flag.
STRINGS = [(0x4, "name"), (0x8, "relative path"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")]


def read(data):
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = struct.unpack_from("<I", data, 0)[0]  # the header's size
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, _, info_flags, _, local = struct.unpack_from("<IIIII", data, at)
        if info_flags & 1:  # a path on this machine's volumes
            target = data[at + local:data.index(b"\0", at + local)].decode("cp1252")
        at += size
    strings = {}
    width = 2 if flags & UNICODE else 1
    for bit, name in STRINGS:
        if flags & bit:
            n = struct.unpack_from("<H", data, at)[0]
            text = data[at + 2:at + 2 + n * width].decode("utf-16-le" if width == 2 else "cp1252")
            strings[name] = text.rstrip("\0")  # wine counts the terminating zero too
            at += 2 + n * width
    return target, strings


def main():
    target, strings = read(open(sys.argv[1], "rb").read())
    print(f"{target}|{strings.get('arguments', '')}|{strings.get('folder', '')}")


if __name__ == "__main__":
    main()
