#!/usr/bin/env python3
"""Draws the about page's pictures with ImageMagick and pads each JPEG with a
comment segment to the size the about archive is laid out for
(auth.jpg 8,864 bytes, back.jpg 3,727 bytes). Run from this folder:
    python3 make-pictures.py
"""
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def curve(w, h, period, amp, phase, x0=0):
    pts = []
    for x in range(0, w + 1, 4):
        y = h / 2 - amp * math.sin(2 * math.pi * (x + x0) / period + phase)
        pts.append(f"{x},{y:.1f}")
    # The way back retraces the curve: ImageMagick strokes a path's closing
    # segment even without a fill.
    return "path 'M " + " L ".join(pts + pts[-2::-1]) + "'"


def draw_auth(path, quality):
    w, h = 316, 291
    # The chart in miniature: a highlighted day, the zero line and the
    # physical, sensitivity and intellectual cycles (23, 28, 33 days).
    cmd = ["convert", "-size", f"{w}x{h}", "gradient:#ccffff-#9999cc",
           "-fill", "#ffffcc", "-stroke", "none", "-draw", "rectangle 146,0 170,290",
           "-stroke", "#330033", "-strokewidth", "1",
           "-draw", f"line 0,{h // 2} {w},{h // 2}",
           "-fill", "none", "-strokewidth", "3"]
    for colour, period, phase in (("#cc0033", 23 * 6, 0.0), ("#009933", 28 * 6, 1.0),
                                  ("#330099", 33 * 6, 2.0)):
        cmd += ["-stroke", colour, "-draw", curve(w, h, period, 100, phase)]
    cmd += ["-strip", "-sampling-factor", "2x2", "-quality", str(quality), path]
    subprocess.run(cmd, check=True)


def draw_back(path, quality):
    s = 160
    cmd = ["convert", "-size", f"{s}x{s}", "xc:#ccffff", "-fill", "none",
           "-stroke", "#b3e6f2", "-strokewidth", "2"]
    # Curves whose period divides the tile, so the tiles join without a seam.
    for k, amp in ((1, 30), (2, 18)):
        cmd += ["-draw", curve(s, s, s / k, amp, 0.5 * k)]
    cmd += ["-strip", "-sampling-factor", "2x2", "-quality", str(quality), path]
    subprocess.run(cmd, check=True)


def pad_to(path, size):
    data = open(path, "rb").read()
    need = size - len(data)
    if need < 4:
        return False
    assert data[:2] == b"\xff\xd8"
    comment = (b"Cyclara " * 2000)[: need - 4]
    seg = b"\xff\xfe" + (need - 2).to_bytes(2, "big") + comment
    open(path, "wb").write(data[:2] + seg + data[2:])
    return True


for name, draw, size in (("auth.jpg", draw_auth, 8864), ("back.jpg", draw_back, 3727)):
    out = os.path.join(HERE, "bioabout", name)
    for q in range(90, 20, -5):
        draw(out, q)
        if pad_to(out, size):
            break
    else:
        raise SystemExit(f"{name}: cannot get under {size} bytes")
    print(name, os.path.getsize(out), "bytes")
