#!/usr/bin/env python3
"""murvex --export beside ansilove, one picture of each format murvex reads.

Writes a BIN, XBin (packed, its own palette and font), Artworx ADF, iCEDraw
IDF, TundraDraw, PCBoard and Avatar picture of our own, exports each with
both converters and compares the images cell by cell: a cell differs when
the colours it shows are not the same set in both (its layout or colour
is wrong); the glyphs' shapes, which are each converter's typeface, are
not compared. The goal is no cell differing. Last measured: none in the
BIN, XBin, ADF, IDF, TundraDraw and PCBoard pictures; TundraDraw one row
fewer in ansilove's (it leaves out the last row, drawn by its own
position code); the Avatar picture's cells all differ, ansilove drawing
every cell grey on black where ^V^A set another attribute.

    bench/formats_vs_ansilove.py [--murvex build/murvex/murvex] [--keep DIR]

ansilove is a bench-only package (scripts/setup.sh installs it).
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sauce_vs_ansilove import cells, read_png  # noqa: E402

ROWS = 12


def sauce(size, datatype, filetype, width, rows, flags=0):
    """A record after the Ctrl-Z: the picture's size, type, width and height."""
    out = b"\x1aSAUCE00" + b"Formats".ljust(35) + b"Quillon".ljust(20) + b"Vorkadelic".ljust(20)
    out += b"20261214" + struct.pack("<IBBHHHHBB", size, datatype, filetype, width, rows, 0, 0, 0, flags)
    return out + b"\0" * 22


def stored(rnd, n):
    """n cells of shades, blocks and letters in every colour, nothing blinking."""
    glyphs = b"\xb0\xb1\xb2\xdb\xdc\xdfAZaz09"
    return b"".join(bytes([rnd.choice(glyphs), rnd.randrange(128)]) for _ in range(n))


def font(height):
    """A font of our own: glyph n's line y is n turned by y."""
    return bytes(((n << (y % 8)) | (n >> (8 - y % 8))) & 255 for n in range(256) for y in range(height))


def dacpalette(rnd, colours):
    return bytes(rnd.randrange(64) for _ in range(3 * colours))


def xbin_runs(data):
    """Cells packed in XBin's runs: a repeated cell as one, the rest stored."""
    out, i, n = b"", 0, len(data) // 2
    while i < n:
        j = i
        while j + 1 < n and j - i < 63 and data[2 * j + 2 : 2 * j + 4] == data[2 * i : 2 * i + 2]:
            j += 1
        if j > i:
            out += bytes([0xC0 | (j - i)]) + data[2 * i : 2 * i + 2]
        else:
            out += bytes([0]) + data[2 * i : 2 * i + 2]
        i = j + 1
    return out


def pictures(rnd):
    """(name, bytes, columns) of each format."""
    out = []
    data = stored(rnd, 160 * ROWS)
    out.append(("WIDE.BIN", data + sauce(len(data), 5, 80, 0, 0), 160))

    data = stored(rnd, 40 * ROWS)
    data = data[:200] + bytes([0xDB, 0x1E]) * 70 + data[340:]
    body = b"XBIN\x1a" + struct.pack("<HHBB", 80, ROWS // 2, 16, 1 | 2 | 4 | 8)
    body += dacpalette(rnd, 16) + font(16) + xbin_runs(data)
    out.append(("OWN.XB", body, 80))

    data = stored(rnd, 80 * ROWS)
    out.append(("ART.ADF", b"\x01" + dacpalette(rnd, 64) + font(16) + data, 80))

    data = stored(rnd, 80 * ROWS)
    runs = data[:160] + b"\x01\x00" + struct.pack("<H", 120) + b"\xb1\x5e" + data[400:]
    body = b"\x041.4" + struct.pack("<HHHH", 0, 0, 79, ROWS - 1) + runs
    out.append(("ICE.IDF", body + font(16) + dacpalette(rnd, 16), 80))

    body = b"\x18TUNDRA24"
    for r in range(ROWS):
        body += b"\x01" + struct.pack(">II", r, 0)
        for c in range(80):
            fg, bg = rnd.randrange(1 << 24), rnd.randrange(1 << 24)
            body += b"\x06" + bytes([rnd.choice(b"\xb0\xb1\xdb\xdcAz")]) + struct.pack(">II", fg, bg)
    out.append(("DEEP.TND", body, 80))

    text = b""
    for r in range(ROWS):
        for c in range(0, 72, 8):
            text += b"@X%X%X" % (rnd.randrange(8), rnd.randrange(16)) + bytes(rnd.choice(b"\xb1\xdbAz") for _ in range(8))
        text += b"\r\n"
    out.append(("BOARD.PCB", text, 80))

    text = b"\x0c"
    for r in range(ROWS):
        for c in range(0, 70, 10):
            text += b"\x16\x01" + bytes([rnd.randrange(128)]) + b"\x19\xb2\x05" + b"Av\xdbt "
        text += b"\r\n"
    out.append(("AVATAR.AVT", text, 80))
    return out


def colours(cell):
    return frozenset(p for line in cell for p in line)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--murvex", default=os.path.join(root, "build", "murvex", "murvex"))
    ap.add_argument("--keep", help="write the pictures and images here and keep them")
    args = ap.parse_args()
    if not shutil.which("ansilove"):
        sys.exit("ansilove is not installed (scripts/setup.sh installs it)")
    work = args.keep or tempfile.mkdtemp(prefix="formats-vs-ansilove-")
    os.makedirs(work, exist_ok=True)
    print("%-11s %-11s %-11s %s" % ("file", "murvex", "ansilove", "cells differing / compared"))
    total = 0
    for name, data, columns in pictures(random.Random(1214)):
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        ours, theirs = path + ".murvex.png", path + ".ansilove.png"
        m = subprocess.run([args.murvex, "--export", ours, path], capture_output=True, text=True)
        a = subprocess.run(["ansilove", "-q", "-o", theirs, path], capture_output=True, text=True)
        if m.returncode or a.returncode:
            print("%-11s murvex %d %s / ansilove %d %s" % (name, m.returncode, m.stderr.strip(),
                                                       a.returncode, a.stderr.strip()))
            total += 1
            continue
        mi, ai = read_png(ours), read_png(theirs)
        mw, aw = mi[0] // columns, ai[0] // columns
        # Both draw 16 lines a row for every picture here.
        mc, ac = cells(mi, mw, 16), cells(ai, aw, 16)
        common = set(mc) & set(ac)
        diff = sum(1 for k in common if colours(mc[k]) != colours(ac[k]))
        rows = "rows %d/%d" % (mi[1] // 16, ai[1] // 16)
        total += diff
        print("%-11s %-11s %-11s %d / %d, %s" % (name, "%dx%d" % mi[:2], "%dx%d" % ai[:2], diff,
                                                 len(common), rows))
    print("cells differing in all: %d" % total)
    if not args.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
