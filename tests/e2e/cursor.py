"""Waits until the X pointer is shown or hidden, as the cursor image says.

    cursor.py shown|hidden [TIMEOUT]

Prints the seconds it took; exit status 1 when the time ran out. A hidden
pointer is an image without one opaque pixel (SDL's blank cursor).
"""

import ctypes
import sys
import time


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def main():
    want = sys.argv[1]
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 5
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xfixes = ctypes.cdll.LoadLibrary("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("cannot open the display")
        sys.exit(2)
    start = time.monotonic()
    while True:
        p = xfixes.XFixesGetCursorImage(display)
        im = p.contents
        shown = any(im.pixels[i] >> 24 for i in range(im.width * im.height))
        x11.XFree(p)
        if shown == (want == "shown"):
            print(f"{time.monotonic() - start:.2f}")
            return
        if time.monotonic() - start > timeout:
            print(f"still not {want} after {timeout} s")
            sys.exit(1)
        time.sleep(0.05)


main()
