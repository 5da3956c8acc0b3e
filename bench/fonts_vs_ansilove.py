#!/usr/bin/env python3
"""murvex --export beside ansilove, glyph by glyph, in each font both have.

Makes one picture that places every code from 1 to 255 in a cell of its own (but 1A and 1B, the
end of the picture and the escape)
(each put by a cursor move, so a code one converter takes as a control moves
nothing else), exports it with `murvex --export --spacing 8` in each font and
with `ansilove` in the same one (8-dot cells: 80x25 for the VGA's 8x16,
80x50 for its 8x8, cpNNN for the code pages at 8x16), and reports the codes whose
glyphs differ. For code page 437 the goal is none beyond the codes
console/monitor/ibm437_sources.h names; ps2-rom, the IBM PS/2 ROM's own
design, is there to show how far apart the two designs are. Code 09 always
differs: ansilove takes it for a tab and leaves the cell blank.

    bench/fonts_vs_ansilove.py [--murvex build/murvex/murvex] [--keep DIR]

ansilove is a bench-only package (scripts/setup.sh installs it). ansilove
has no 8x14 font, so the EGA's is not compared.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sauce_vs_ansilove import cells, read_png  # noqa: E402

# murvex's --font, ansilove's -f, the lines a cell is high.
FONTS = [
    ("vga", "80x25", 16),
    ("vga50", "80x50", 8),
    ("vga-737", "cp737", 16),
    ("vga-850", "cp850", 16),
    ("vga-857", "cp857", 16),
    ("vga-865", "cp865", 16),
    ("vga-866", "cp866", 16),
    ("ps2-rom", "80x25", 16),
]
PER_ROW = 32


def place(code):
    """The cell (row, column) the code is drawn in: a blank column between."""
    return code // PER_ROW, (code % PER_ROW) * 2


# Codes neither can draw from a file: the Ctrl-Z that ends the picture and
# the escape that starts a sequence.
SKIPPED = (0x1A, 0x1B)


def picture():
    """Every code but 0 (a blank cell on both) at its place, white on black."""
    out = b"\x1b[0;1;37;40m"
    for code in range(1, 256):
        if code in SKIPPED:
            continue
        r, c = place(code)
        out += b"\x1b[%d;%dH" % (r + 1, c + 1) + bytes([code])
    return out + b"\x1b[0m\x1b[%d;1H" % (256 // PER_ROW + 2)


def named_codes(root):
    """The codes whose glyphs the source table takes from another font."""
    text = open(os.path.join(root, "console", "monitor", "ibm437_sources.h")).read()
    return {int(h, 16) for h in re.findall(r"\{0x([0-9A-Fa-f]{2}), U'", text)}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--murvex", default=os.path.join(root, "build", "murvex", "murvex"))
    ap.add_argument("--keep", help="write the picture and images here and keep them")
    args = ap.parse_args()
    if not shutil.which("ansilove"):
        sys.exit("ansilove is not installed (scripts/setup.sh installs it)")
    work = args.keep or tempfile.mkdtemp(prefix="fonts-vs-ansilove-")
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, "CODES.ANS")
    with open(path, "wb") as f:
        f.write(picture())
    named = named_codes(root)

    print("%-8s %-6s %-9s %s" % ("murvex", "ansi", "differing", "codes (* where the source table names it)"))
    for ours_font, their_font, lines in FONTS:
        ours = os.path.join(work, "murvex-%s.png" % ours_font)
        theirs = os.path.join(work, "ansilove-%s-%s.png" % (their_font, ours_font))
        m = subprocess.run([args.murvex, "--export", ours, "--font", ours_font, "--spacing", "8", path],
                           capture_output=True, text=True)
        a = subprocess.run(["ansilove", "-q", "-f", their_font, "-b", "8", "-o", theirs, path],
                           capture_output=True, text=True)
        if m.returncode or a.returncode:
            print("%-8s murvex %d %s / ansilove %d %s" % (ours_font, m.returncode, m.stderr.strip(),
                                                       a.returncode, a.stderr.strip()))
            continue
        mc, ac = cells(read_png(ours), 8, lines), cells(read_png(theirs), 8, lines)
        codes = [code for code in range(1, 256) if code not in SKIPPED]
        differing = [code for code in codes
                     if place(code) in mc and place(code) in ac and mc[place(code)] != ac[place(code)]]
        missing = [code for code in codes if place(code) not in mc or place(code) not in ac]
        shown = " ".join("%02X%s" % (c, "*" if ours_font in ("vga", "vga50") and c in named else "")
                         for c in differing)
        print("%-8s %-6s %-9d %s" % (ours_font, their_font, len(differing), shown or "-"))
        if missing:
            print("         not in both images: %d codes" % len(missing))
    if not args.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
