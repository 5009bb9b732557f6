#!/usr/bin/env python3
"""Walks the front end in a real window and saves screenshots: splash, menu (closing the splash
ad), level selection, level 1 through the loading screen, pause, and back to the main menu.

Clicks go through the X test extension, so run it under Xvfb at 1280x720 on a fresh data folder:
  xvfb-run -a -s "-screen 0 1280x720x24" python3 scripts/frontend_walkthrough.py OUT_DIR
Timings are wall-clock seconds after launch; on a slow machine they may need stretching.
"""
import ctypes
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
def grab(x11, d, path, w=1280, h=720):
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    root = x11.XDefaultRootWindow(ctypes.c_void_p(d))
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    img = x11.XGetImage(ctypes.c_void_p(d), root, 0, 0, w, h, 0xFFFFFFFF, 2).contents
    bpl = img.bytes_per_line
    buf = ctypes.string_at(img.data, bpl * h)
    rows = []
    for y in range(h):
        r = buf[y * bpl:y * bpl + w * 4]
        out = bytearray(w * 3)
        out[0::3] = r[2::4]; out[1::3] = r[1::4]; out[2::3] = r[0::4]
        rows.append(b"\x00" + bytes(out))
    def chunk(k, data):
        c = k + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "screenshots"
    os.makedirs(out, exist_ok=True)
    x11 = ctypes.CDLL("libX11.so.6")
    xt = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    d = x11.XOpenDisplay(None)

    def click(x, y):
        xt.XTestFakeMotionEvent(ctypes.c_void_p(d), -1, x, y, 0)
        x11.XFlush(ctypes.c_void_p(d))
        time.sleep(0.15)
        for down in (1, 0):
            xt.XTestFakeButtonEvent(ctypes.c_void_p(d), 1, down, 0)
            x11.XFlush(ctypes.c_void_p(d))
            time.sleep(0.12)

    data = tempfile.mkdtemp(prefix="prankhouse-walk-")
    exe = os.environ.get("PRANKHOUSE", "build/prankhouse")
    app = subprocess.Popen([exe, "--data-dir", data])
    steps = [
        (2.5, "shot", "1_splash"), (7.5, "shot", "2_menu_splash_ad"), (7.7, "click", (640, 517)),
        (8.6, "shot", "3_menu_gift"), (9.5, "click", (247, 300)),
        (11.5, "shot", "4_level_selection"), (11.8, "click", (240, 293)),
        (12.6, "shot", "5_loading"), (16.0, "shot", "6_level_cutscene"), (16.2, "click", (1147, 653)),
        (17.8, "click", (640, 473)), (19.0, "click", (1220, 53)), (19.8, "shot", "8_level_paused"),
        (20.1, "click", (793, 440)), (23.0, "shot", "9_back_in_menu"),
    ]
    t0 = time.time()
    for t, kind, arg in steps:
        while time.time() - t0 < t:
            time.sleep(0.02)
        if kind == "shot":
            grab(x11, d, os.path.join(out, arg + ".png"))
        else:
            click(*arg)
    app.terminate()
    app.wait(timeout=10)


if __name__ == "__main__":
    main()
