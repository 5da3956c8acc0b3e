#!/usr/bin/env python3
"""murvex --export --sauce beside ansilove -S, on SAUCE-bearing pictures of our own.

Makes a set of ANSI pictures whose SAUCE records vary what a converter has
to take from them (width 80 or 160, iCE colours on or off, letter spacing
8, 9 or not given, the fonts IBM VGA, IBM VGA50 and IBM EGA, some with a
comment block), exports each with both converters and compares the images:
their sizes, and cell by cell over the rows both hold, how many cells
differ in any pixel. Colours are compared as RGB, so the two palettes'
orders do not matter.

    bench/sauce_vs_ansilove.py [--murvex build/murvex/murvex] [--keep DIR]

ansilove is a test and bench package (scripts/setup.sh installs it).
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

# ANSI colour digit of each PC colour 0-7.
ANSI_DIGIT = "04261537"


def sgr(fg, bg, blink=False):
    """The sequence that sets PC colours fg (0-15) and bg (0-7), reset first."""
    s = "\x1b[0;"
    if fg & 8:
        s += "1;"
    if blink:
        s += "5;"
    return s + "3" + ANSI_DIGIT[fg & 7] + ";4" + ANSI_DIGIT[bg & 7] + "m"


def picture(width, rows, variant, wraps):
    """Code page 437 bytes of a picture `width` columns wide: a frame of
    line-drawing characters, rows of shades and blocks in changing colours
    (some blinking, which iCE turns into bright backgrounds), text, and
    cursor moves. With `wraps`, full rows run into the next by themselves;
    without, each row ends in CR LF, full ones too."""
    rnd = random.Random(variant)
    out = []

    def row(cells):
        out.append(cells)
        if not wraps or visible_len(cells) < width:
            out.append("\r\n")

    row(sgr(11, 1) + "\xC9" + "\xCD" * (width - 2) + "\xBB")
    for r in range(rows - 2):
        kind = r % 4
        if kind == 0:
            text = " Vorkadelic %d, row %d " % (variant, r)
            cells = sgr(15, rnd.randrange(8)) + text
            cells += sgr(rnd.randrange(16), rnd.randrange(8), rnd.random() < 0.3)
            cells += "".join(rnd.choice("\xB0\xB1\xB2\xDB\xDC\xDF") for _ in range(width - len(text)))
        elif kind == 1:
            cells = ""
            for c in range(width):
                if c % 5 == 0:
                    cells += sgr(rnd.randrange(16), rnd.randrange(8), rnd.random() < 0.4)
                cells += rnd.choice("\xC4\xC5\xB3\xDA\xBF\xC0\xD9\xDB\xB1 ")
        elif kind == 2:
            skip = rnd.randrange(1, width // 2)
            cells = sgr(14, 4, True) + "\xDB\xDB" + "\x1b[%dC" % skip + sgr(10, 0) + "moved"
        else:
            cells = sgr(7, 0) + "".join(chr(rnd.randrange(32, 127)) for _ in range(width // 3))
        row(cells)
    row(sgr(11, 1) + "\xC8" + "\xCD" * (width - 2) + "\xBC")
    return "".join(out) + "\x1b[0m"


def visible_len(cells):
    """Cells a row draws: its characters outside escape sequences, with the
    columns a cursor forward skips."""
    n, i = 0, 0
    while i < len(cells):
        if cells[i] == "\x1b":
            j = i + 2
            while cells[j] not in "mC":
                j += 1
            if cells[j] == "C":
                n += int(cells[i + 2 : j])
            i = j + 1
        else:
            n += 1
            i += 1
    return n


def sauce(pic_size, title, width, rows, ice, spacing, font, comments):
    """The comment block (when any) and the 128-byte record, after the Ctrl-Z."""
    flags = (1 if ice else 0) | {0: 0, 8: 1, 9: 2}[spacing] << 1
    out = b"\x1a"
    if comments:
        out += b"COMNT" + b"".join(c.encode("cp437").ljust(64)[:64] for c in comments)
    out += b"SAUCE00"
    out += title.encode("cp437").ljust(35)[:35]
    out += b"Quillon".ljust(20) + b"Vorkadelic".ljust(20) + b"20261201"
    out += struct.pack("<IBBHHHHBB", pic_size, 1, 1, width, rows, 0, 0, len(comments), flags)
    out += font.encode("cp437").ljust(22, b"\0")
    assert len(out) - 1 - (5 + 64 * len(comments) if comments else 0) == 128
    return out


def specs():
    """The pictures: every font with each width, iCE on and off, the three
    spacings, rows that wrap by themselves and rows ending in CR LF."""
    fonts = ["IBM VGA", "IBM VGA50", "IBM EGA"]
    out = []
    n = 0
    for font in fonts:
        for width in (80, 160):
            for ice in (False, True):
                n += 1
                spacing = (0, 8, 9)[n % 3]
                comments = ["Made for the comparison with ansilove.", "Row %d of the set." % n] if n % 4 == 0 else []
                out.append(dict(name="P%02d.ANS" % n, font=font, width=width, ice=ice,
                                spacing=spacing, comments=comments, wraps=n % 2 == 0, variant=n))
    # More of each: the code page named (the 437 form of each font), and the
    # other spacings and row ends of the combinations above.
    for font, width, ice, spacing in (("IBM VGA 437", 80, True, 9), ("IBM VGA50 437", 160, False, 8),
                                      ("IBM EGA 437", 80, False, 9), ("IBM VGA", 80, False, 9),
                                      ("IBM VGA", 160, True, 9), ("IBM EGA", 80, True, 9),
                                      ("IBM VGA50", 80, False, 0), ("IBM VGA", 80, True, 0),
                                      ("IBM EGA", 160, False, 8), ("IBM VGA50", 160, True, 8)):
        n += 1
        out.append(dict(name="P%02d.ANS" % n, font=font, width=width, ice=ice, spacing=spacing,
                        comments=["Set %d." % n] if n % 2 else [], wraps=n % 2 == 0, variant=n))
    return out


# --- PNG reading: just what the two converters write (palette or RGB, 8 bits or fewer).

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    i, idat, palette = 8, b"", None
    while i < len(data):
        (n,) = struct.unpack(">I", data[i : i + 4])
        kind, body = data[i + 4 : i + 8], data[i + 8 : i + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert interlace == 0
        elif kind == b"PLTE":
            palette = [tuple(body[k : k + 3]) for k in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"fdAT":
            break  # an animation's later frames: the first is what both show
        i += 12 + n
    raw = zlib.decompress(idat)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[pos], bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if colour == 3:
            per = 8 // depth
            idx = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1) for x in range(width)]
            rows.append([palette[k] for k in idx])
        else:
            rows.append([tuple(line[x * channels : x * channels + 3]) for x in range(width)])
    return width, height, rows


def cells(img, cw, ch):
    """Each cell's pixels, by (row, column), over whole cells."""
    width, height, rows = img
    out = {}
    for r in range(height // ch):
        for c in range(width // cw):
            out[r, c] = tuple(tuple(rows[r * ch + y][c * cw : c * cw + cw]) for y in range(ch))
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--murvex", default=os.path.join(root, "build", "murvex", "murvex"))
    ap.add_argument("--keep", help="write the pictures and images here and keep them")
    args = ap.parse_args()
    if not shutil.which("ansilove"):
        sys.exit("ansilove is not installed (scripts/setup.sh installs it)")
    work = args.keep or tempfile.mkdtemp(prefix="sauce-vs-ansilove-")
    os.makedirs(work, exist_ok=True)
    heights = {"IBM VGA": 16, "IBM VGA50": 8, "IBM EGA": 14}

    print("%-7s %-13s %4s %-3s %-3s %-4s %-11s %-11s %s" % (
        "file", "font", "cols", "ice", "dot", "rows", "murvex", "ansilove", "cells differing / compared"))
    for s in specs():
        rows = 50 if "VGA50" in s["font"] else 25
        pic = picture(s["width"], rows, s["variant"], s["wraps"]).encode("latin-1")
        path = os.path.join(work, s["name"])
        with open(path, "wb") as f:
            f.write(pic + sauce(len(pic), "Set " + s["name"], s["width"], rows, s["ice"],
                                s["spacing"], s["font"], s["comments"]))
        ours, theirs = path + ".murvex.png", path + ".ansilove.png"
        m = subprocess.run([args.murvex, "--export", ours, "--sauce", path],
                           capture_output=True, text=True)
        a = subprocess.run(["ansilove", "-q", "-S", "-o", theirs, path],
                           capture_output=True, text=True)
        if m.returncode or a.returncode:
            print("%-7s murvex %d %s / ansilove %d %s" % (s["name"], m.returncode, m.stderr.strip(),
                                                      a.returncode, a.stderr.strip()))
            continue
        mi, ai = read_png(ours), read_png(theirs)
        base = s["font"].replace(" 437", "")
        mh = heights[base]
        mw = 8 if s["spacing"] == 8 else 9
        # ansilove's cell: its width from the image and the columns; 8
        # lines in its 80x50 font, else 16 (it has no 14-line font).
        aw = ai[0] // s["width"]
        ah = 8 if base == "IBM VGA50" and ai[1] % 8 == 0 else 16
        mc, ac = cells(mi, mw, mh), cells(ai, aw, ah)
        common = set(mc) & set(ac)
        if mw == aw and mh == ah:
            diff = sum(1 for k in common if mc[k] != ac[k])
            compared = "%d / %d" % (diff, len(common))
        else:
            # Cells of other sizes: only their colours can be compared.
            colours = lambda cell: frozenset(p for line in cell for p in line)
            diff = sum(1 for k in common if colours(mc[k]) != colours(ac[k]))
            compared = "%d / %d in colours (cells %dx%d, %dx%d)" % (diff, len(common), mw, mh, aw, ah)
        print("%-7s %-13s %4d %-3s %-3s %-4s %-11s %-11s %s" % (
            s["name"], s["font"], s["width"], "on" if s["ice"] else "off",
            s["spacing"] or "-", "%d/%d" % (mi[1] // mh, ai[1] // ah),
            "%dx%d" % mi[:2], "%dx%d" % ai[:2], compared))
        if m.stderr:
            print("        murvex said: " + m.stderr.strip())
    if not args.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
