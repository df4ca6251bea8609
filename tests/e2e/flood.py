"""Moves the X pointer as fast as the X server takes it, through XTest.

    flood.py SECONDS X Y

The pointer wanders over a 64x16 rectangle from (X, Y) of the screen, never
resting, until SECONDS have passed; then prints how many motions were sent
and their rate.
"""

import ctypes
import sys
import time


def main():
    seconds, x0, y0 = float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        print("cannot open the display")
        sys.exit(2)
    start = time.monotonic()
    n = 0
    while time.monotonic() - start < seconds:
        for _ in range(500):
            xtst.XTestFakeMotionEvent(display, -1, x0 + (n & 63), y0 + ((n >> 6) & 15), 0)
            n += 1
        x11.XFlush(display)
    x11.XSync(display, 0)
    took = time.monotonic() - start
    x11.XCloseDisplay(display)
    print(f"{n} {n / took:.0f}")


main()
