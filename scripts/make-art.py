#!/usr/bin/env python3
"""Draw the Vorkadelic art pack and write it to art/ as ANSI art.

Every picture is drawn here in code and written in code page 437 with colour
and cursor sequences. Runs are repeatable: the noise comes from a small
xorshift generator started from a fixed key per picture and the waves from an
integer sine table, so a second run writes the same bytes.

After writing, every file is read back through an interpreter of the picture
format and checked: the picture came out as drawn, every cursor move took
effect, it fits the text viewer and the VGA views, and the names match *.VRK.

usage: scripts/make-art.py [output directory]      (default: art/)
"""

import math
import os
import re
import struct
import sys

# ---------------------------------------------------------------- glyphs

SPACE, LIGHT, MEDIUM, DARK, FULL = 32, 176, 177, 178, 219
LOWER, UPPER = 220, 223
DOT, BULLET, SQUARE, WAVES, DEGREE = 250, 249, 254, 247, 248
SUN, DIAMOND, BAR = 15, 4, 22

# ANSI colour digit of each PC colour 0-7
ANSI_DIGIT = [0, 4, 2, 6, 1, 5, 3, 7]


def cp(s):
    """Text to picture bytes: character N of s is code N of code page 437."""
    return s.encode("latin-1")


# ---------------------------------------------------------------- noise

class Noise:
    """xorshift32: the same numbers on every machine and Python version."""

    def __init__(self, key):
        self.s = (key & 0xFFFFFFFF) or 0x9E3779B9

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def below(self, n):
        return self.next() % n

    def unit(self):
        return self.next() / 4294967296.0

    def chance(self, p):
        return self.unit() < p

    def pick(self, seq):
        return seq[self.below(len(seq))]


# integer sine, 256 steps per turn, -127..127: no libm rounding in the output
SINE = [int(round(127 * math.sin(2 * math.pi * i / 256))) for i in range(256)]


def isin(a):
    return SINE[int(a) & 255]


BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y):
    return (BAYER[y & 3][x & 3] + 0.5) / 16


# ---------------------------------------------------------------- canvas

class Canvas:
    """80 columns of cells. A cell is either two square pixels, top and bottom
    ('p', top, bottom), later shown with half blocks, or a glyph
    ('c', byte, fg, bg, blink); fg or bg None means any colour will do."""

    def __init__(self, rows, cols=80, fill=0):
        self.rows, self.cols = rows, cols
        self.cells = [[("p", fill, fill) for _ in range(cols)] for _ in range(rows)]

    def inside(self, x, r):
        return 0 <= x < self.cols and 0 <= r < self.rows

    def pixels_of(self, cell):
        if cell[0] == "p":
            return cell[1], cell[2]
        _, ch, fg, bg, _ = cell
        bg = 0 if bg is None else bg
        fg = bg if fg is None else fg
        if ch == FULL or ch == DARK:
            return fg, fg
        if ch == UPPER:
            return fg, bg
        if ch == LOWER:
            return bg, fg
        return bg, bg

    def px(self, x, y, c):
        r = y >> 1
        if not self.inside(x, r):
            return
        t, b = self.pixels_of(self.cells[r][x])
        if y & 1:
            b = c
        else:
            t = c
        self.cells[r][x] = ("p", t, b)

    def getpx(self, x, y):
        t, b = self.pixels_of(self.cells[y >> 1][x])
        return b if y & 1 else t

    def bg_at(self, x, r):
        cell = self.cells[r][x]
        if cell[0] == "c":
            _, ch, fg, bg, _ = cell
            if ch in (FULL, DARK) and fg is not None and fg < 8:
                return fg
            return bg if bg is not None else 0
        t, b = cell[1], cell[2]
        if b < 8:
            return b
        return t if t < 8 else b & 7

    def put(self, x, r, ch, fg=None, bg=None, blink=False):
        if not self.inside(x, r):
            return
        if bg is None:
            bg = self.bg_at(x, r)
        self.cells[r][x] = ("c", ch, fg, bg, blink)

    def text(self, x, r, s, fg, bg=None, blink=False):
        for i, ch in enumerate(cp(s)):
            if ch == SPACE:
                self.put(x + i, r, SPACE, None, bg)
            else:
                self.put(x + i, r, ch, fg, bg, blink)

    def centre(self, r, s, fg, bg=None, blink=False):
        self.text((self.cols - len(s)) // 2, r, s, fg, bg, blink)

    def rect_px(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.px(x, y, c)

    def disc_px(self, cx, cy, rad, colour_of):
        """Pixels within rad of (cx, cy); colour_of(dx, dy) gives the colour
        or None to leave the pixel."""
        for y in range(int(cy - rad) - 1, int(cy + rad) + 2):
            for x in range(int(cx - rad) - 1, int(cx + rad) + 2):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if dx * dx + dy * dy <= rad * rad:
                    c = colour_of(dx, dy)
                    if c is not None:
                        self.px(x, y, c)

    def resolved(self):
        """The cells as (byte, fg, bg, blink), pixels turned into half blocks.
        Two bright pixels in one cell cannot be shown (the background is
        0-7): the bottom one is dimmed."""
        out = []
        for row in self.cells:
            line = []
            for cell in row:
                if cell[0] == "c":
                    _, ch, fg, bg, blink = cell
                    if ch == SPACE and not blink:
                        fg = None
                    if ch == FULL:
                        bg = None
                    line.append((ch, fg, bg, blink))
                    continue
                t, b = cell[1], cell[2]
                if t == b:
                    line.append((SPACE, None, t, False) if t < 8 else (FULL, t, None, False))
                elif b < 8:
                    line.append((UPPER, t, b, False))
                elif t < 8:
                    line.append((LOWER, b, t, False))
                else:
                    line.append((UPPER, t, b & 7, False))
            out.append(line)
        return out


def ramp(stops):
    """Shade steps from colour to colour: each pair of neighbours needs one
    colour of 0-7 to serve as the background."""
    steps = []
    for a, b in zip(stops, stops[1:]):
        if a < 8:
            steps += [(SPACE, None, a)] + [(s, b, a) for s in (LIGHT, MEDIUM, DARK)]
        elif b < 8:
            steps += [(FULL, a, None)] + [(s, a, b) for s in (DARK, MEDIUM, LIGHT)]
        else:
            raise ValueError("two bright colours side by side: %d %d" % (a, b))
    last = stops[-1]
    steps.append((SPACE, None, last) if last < 8 else (FULL, last, None))
    return steps


def ramp_cell(cv, x, r, steps, v, jitter=None):
    """Put the step of steps at v (0..1), dithered by position."""
    j = dither(x, r) if jitter is None else jitter
    i = int(v * (len(steps) - 1) + j)
    i = max(0, min(len(steps) - 1, i))
    ch, fg, bg = steps[i]
    if bg is None:
        bg = cv.bg_at(x, r)
    cv.put(x, r, ch, fg, bg)


# ---------------------------------------------------------------- encoding

class Pen:
    """Writes picture bytes and keeps the colour state that a reader of the
    file will have, so that each colour change sends only what differs."""

    def __init__(self):
        self.out = bytearray()
        self.fg, self.bg, self.bold, self.blink = 15, 0, False, False

    def esc(self, body):
        assert len(body) + 1 <= 20, body
        self.out += b"\x1b[" + body.encode("ascii")

    def colour(self, fg=None, bg=None, blink=False, force=False):
        params = []
        want_fg = self.fg if fg is None else fg
        want_bg = self.bg if bg is None else bg
        if (self.bold and want_fg < 8) or (self.blink and not blink):
            params.append("0")
            self.fg, self.bg, self.bold, self.blink = 7, 0, False, False
            if fg is None:
                want_fg = 7
            if bg is None:
                want_bg = 0
        if want_fg >= 8 and not self.bold:
            params.append("1")
            self.bold, self.fg = True, self.fg | 8
        if blink and not self.blink:
            params.append("5")
            self.blink = True
        if self.fg != want_fg or (force and fg is not None):
            params.append("3%d" % ANSI_DIGIT[want_fg & 7])
            self.fg = want_fg
        if self.bg != want_bg or (force and bg is not None):
            params.append("4%d" % ANSI_DIGIT[want_bg])
            self.bg = want_bg
        if params:
            self.esc(";".join(params) + "m")

    def reset(self):
        self.esc("0m")
        self.fg, self.bg, self.bold, self.blink = 7, 0, False, False

    def cell(self, ch, fg=None, bg=None, blink=False, force=False):
        self.colour(fg, bg, blink, force)
        self.out.append(ch)

    def raw(self, data):
        self.out += data


def is_blank(cell):
    ch, fg, bg, blink = cell
    return ch == SPACE and (bg in (0, None)) and not blink


def encode(cv, force=False):
    """Rows in order. A row whose last column is used wraps by itself and
    gets no line end; other rows stop at their last used cell and end in
    CR LF. force repeats the colours of every cell."""
    pen = Pen()
    rows = cv.resolved()
    wrapped = False
    for r, row in enumerate(rows):
        last = max([i for i, c in enumerate(row) if not is_blank(c)], default=-1)
        for c in row[: last + 1]:
            assert c[0] not in (9, 10, 13, 26, 27), "control byte drawn at row %d" % r
            pen.cell(c[0], c[1], c[2], c[3], force)
        wrapped = last == cv.cols - 1
        if not wrapped and r < len(rows) - 1:
            pen.raw(b"\r\n")
    if wrapped:
        # the last cell moved the cursor onto a row of its own: go back up,
        # so that the picture ends on its last row
        pen.esc("A")
    pen.reset()
    return pen.out


def sauce(title, author, date, size, rows):
    """The picture's SAUCE record after its end mark, never shown: the
    credits, and how it was made to be seen, a character picture (data type
    1) in ANSi (file type 1) 80 columns wide and `rows` high, blinking (no
    iCE colours), in the VGA's 8x16 font 9 dots apart as in text mode.
    `size` is the picture's bytes before the end mark."""
    assert re.fullmatch(r"\d{8}", date), date
    rec = b"SAUCE00" + cp(title.ljust(35)[:35]) + cp(author.ljust(20)[:20])
    rec += cp("Vorkadelic".ljust(20)) + date.encode("ascii")
    spacing9 = 2 << 1
    rec += struct.pack("<IBBHHHHBB", size, 1, 1, 80, rows, 0, 0, 0, spacing9)
    rec += cp("IBM VGA").ljust(22, b"\0")
    assert len(rec) == 128
    return b"\x1a" + rec


TRAILER = len(sauce("", "", "20261201", 0, 0))


# ---------------------------------------------------------------- reader

def read_picture(data, max_row=2499, cursor_floor=None):
    """Interpret picture bytes as the viewers do, for the text screen.
    Returns (grid, lastrow, problems): grid maps (row, col) to (byte, attr)
    for every written cell; problems lists what a careful picture avoids."""
    size = len(data)
    has_esc = 27 in data
    if cursor_floor is None:
        area = 2 * size + 4000 if has_esc else max(4000, data.count(10) * 160 + 160)
        cursor_floor = area // 160
    cmap = [0, 4, 2, 6, 1, 5, 3, 7]
    row = col = 0
    fg, bg, bold, blink = 15, 0, 0, False
    saved = (0, 0)
    grid, problems = {}, []
    i = 0

    def write(b):
        nonlocal row, col
        grid[(row, col)] = (b, fg | (bg << 4) | (128 if blink else 0))
        col += 1
        if col == 80:
            col = 0
            if row >= max_row:
                return False
            row += 1
        return True

    while i < size:
        b = data[i]
        i += 1
        if b == 26:
            break
        if b == 10:
            if row >= max_row:
                break
            row += 1
        elif b == 13:
            col = 0
        elif b == 9 and not has_esc:
            if not write(32):
                break
        elif b == 27:
            seq = bytearray()
            done = False
            while i < size and len(seq) < 20:
                c = data[i]
                i += 1
                if c == 26:
                    problems.append("Ctrl-Z inside a sequence")
                    break
                seq.append(c)
                if chr(c) in "mHfABCDsuJKhl":
                    done = True
                    break
            if not done:
                problems.append("unfinished sequence at byte %d" % i)
                continue
            final, params = chr(seq[-1]), bytes(seq[1:-1])
            if seq[0] != ord("["):
                problems.append("sequence without [")
            if final == "m":
                j = 0
                while j < len(params):
                    p = params[j]
                    if p == ord("0"):
                        fg, bg, bold, blink = 7, 0, 0, False
                    elif p == ord("1"):
                        bold, fg = 8, fg | 8
                    elif p == ord("5"):
                        blink = True
                    elif p in b"34" and j + 1 < len(params):
                        d = params[j + 1]
                        if ord("0") <= d <= ord("7"):
                            if p == ord("3"):
                                fg = cmap[d - 48] | bold
                            else:
                                bg = cmap[d - 48]
                        else:
                            problems.append("colour pair without a digit")
                        j += 1
                    elif p != ord(";"):
                        problems.append("colour byte %r does nothing" % chr(p))
                    j += 1
            elif final in "ABCD":
                n = 0
                for p in params:
                    n = n * 10 + p - 48
                n = n or 1
                if final == "A" and row >= n:
                    row -= n
                elif final == "B" and row + n < cursor_floor:
                    row += n
                elif final == "C" and col + n < 80:
                    col += n
                elif final == "D" and (col > n or n == 255):
                    col = 0 if n == 255 else col - n
                else:
                    problems.append("ESC[%d%s refused at row %d col %d" % (n, final, row, col))
            elif final == "H":
                parts = params.split(b";", 1)
                nums = [int(p) if p else 0 for p in parts] + [0]
                if not nums[0] or not nums[1]:
                    problems.append("ESC[H keeping a coordinate")
                if nums[0]:
                    row = nums[0] - 1
                if nums[1]:
                    col = nums[1] - 1
                if row > max_row or col > 79:
                    problems.append("ESC[H outside the grid")
            elif final == "s":
                saved = (row, col)
            elif final == "u":
                row, col = saved
            else:
                problems.append("sequence ending in %s does nothing" % final)
        else:
            if not write(b):
                break
    return grid, row, problems


def check_picture(name, data, cv=None, rows=None):
    """Fail loudly unless the file reads back as the picture that was drawn."""
    body = data.split(b"\x1a", 1)[0]
    for m in re.finditer(rb"\x1b([^mHfABCDsuJKhl\x1a]{0,19})([mHABCDsu])?", body):
        assert m.group(2), "%s: unfinished or unusual sequence %r" % (name, m.group(0))
    grid, last, problems = read_picture(data)
    assert not problems, "%s: %s" % (name, problems[:5])
    if rows is not None:
        assert last == rows - 1, "%s: ends on row %d, not %d" % (name, last, rows - 1)
    assert last <= 373, "%s: too long for the VGA views" % name
    floor = (2 * len(data) + 4000) // 160
    assert max(r for r, _ in grid) < floor, "%s: rows beyond the picture area" % name
    # the VGA views stop cursor down at row 375 instead: same moves must work
    _, last_vga, problems = read_picture(data, 374, 375)
    assert not problems and last_vga == last, name
    if cv is not None:
        for r, row in enumerate(cv.resolved()):
            for c, (ch, fg, bg, blink) in enumerate(row):
                got = grid.get((r, c), (SPACE, 15))
                want = "%r" % ((ch, fg, bg, blink),)
                assert got[0] == ch, "%s %d,%d: byte %d, want %s" % (name, r, c, got[0], want)
                a = got[1]
                assert fg is None or a & 15 == fg, "%s %d,%d: fg %d, want %s" % (name, r, c, a & 15, want)
                assert bg is None or (a >> 4) & 7 == bg, "%s %d,%d: bg, want %s" % (name, r, c, want)
                assert bool(a & 128) == blink, "%s %d,%d: blink, want %s" % (name, r, c, want)
    return last + 1


# ---------------------------------------------------------------- big letters

# 7 pixels wide (E, L, C 6; I 2), 12 high; drawn with half blocks: 6 rows
FONT = {
    "V": ["##...##"] * 7 + [".##.##.", ".##.##.", "..###..", "..###..", "...#..."],
    "O": [".#####.", "#######"] + ["##...##"] * 8 + ["#######", ".#####."],
    "R": ["######.", "#######", "##...##", "##...##", "##...##", "#######",
          "######.", "##.##..", "##..##.", "##..##.", "##...##", "##...##"],
    "K": ["##...##", "##..##.", "##..##.", "##.##..", "####...", "####...",
          "####...", "##.##..", "##.##..", "##..##.", "##..##.", "##...##"],
    "A": [".#####.", "#######", "##...##", "##...##", "##...##", "#######",
          "#######", "##...##", "##...##", "##...##", "##...##", "##...##"],
    "D": ["######.", "#######"] + ["##...##"] * 8 + ["#######", "######."],
    "E": ["######", "######", "##....", "##....", "##....", "#####.",
          "#####.", "##....", "##....", "##....", "######", "######"],
    "L": ["##...."] * 10 + ["######", "######"],
    "I": ["##"] * 12,
    "C": [".#####", "######"] + ["##...."] * 8 + ["######", ".#####"],
}


def word_width(word, gap=1):
    return sum(len(FONT[ch][0]) for ch in word) + gap * (len(word) - 1)


def big_word(cv, word, x, y, colour_of, shadow=None, gap=1):
    """Draw word with its top left pixel at (x, y); colour_of(px, py) gives
    the colour of a letter pixel by its place in the letter."""
    spots = []
    for ch in word:
        glyph = FONT[ch]
        for gy, line in enumerate(glyph):
            for gx, mark in enumerate(line):
                if mark == "#":
                    spots.append((x + gx, y + gy, gx, gy))
        x += len(glyph[0]) + gap
    if shadow is not None:
        for sx, sy, _, _ in spots:
            cv.px(sx + 1, sy + 1, shadow)
    for sx, sy, gx, gy in spots:
        cv.px(sx, sy, colour_of(gx, gy))


# ---------------------------------------------------------------- pictures

def stars(cv, noise, r0, r1, density, blinkers=0, avoid=None):
    kinds = [(DOT, 7), (DOT, 8), (ord("."), 15), (BULLET, 7), (BULLET, 11),
             (ord("+"), 15), (ord("*"), 14), (DOT, 11), (SUN, 15)]
    for r in range(r0, r1):
        for x in range(cv.cols):
            if noise.chance(density) and (avoid is None or not avoid(x, r)):
                ch, fg = kinds[min(noise.below(len(kinds) + 3), len(kinds) - 1)
                               if noise.chance(0.15) else noise.below(5)]
                if cv.cells[r][x][0] == "p" or cv.cells[r][x][1] == SPACE:
                    cv.put(x, r, ch, fg)
    placed = 0
    while placed < blinkers:
        x, r = noise.below(cv.cols), noise.below(r1 - r0) + r0
        if avoid is None or not avoid(x, r):
            cv.put(x, r, noise.pick([ord("*"), SUN, ord("+")]), noise.pick([15, 14, 11]), None, True)
            placed += 1


def frame(cv, palette, top=0, bottom=None):
    """Double line frame round the canvas, its colours cycling along it."""
    bottom = cv.rows - 1 if bottom is None else bottom
    w = cv.cols

    def col(i):
        return palette[(i // 3) % len(palette)]

    for x in range(1, w - 1):
        cv.put(x, top, 205, col(x), 0)
        cv.put(x, bottom, 205, col(w - x), 0)
    for r in range(top + 1, bottom):
        cv.put(0, r, 186, col(r + w), 0)
        cv.put(w - 1, r, 186, col(r), 0)
    cv.put(0, top, 201, col(0), 0)
    cv.put(w - 1, top, 187, col(w), 0)
    cv.put(0, bottom, 200, col(bottom + w), 0)
    cv.put(w - 1, bottom, 188, col(bottom), 0)


def welcome():
    cv = Canvas(25)
    noise = Noise(0x57E1C0)
    # sky: black at the top, deep blue over the horizon
    sky = ramp([0, 1])
    for r in range(1, 17):
        for x in range(80):
            ramp_cell(cv, x, r, sky, max(0.0, (r - 8) / 8.0))
    stars(cv, noise, 1, 12, 0.035, blinkers=4,
          avoid=lambda x, r: 2 <= r <= 10 and 4 <= x <= 76)
    stars(cv, noise, 10, 15, 0.02)

    # the sun sinking behind the hills, cut by bands as it goes down
    sun = [14, 14, 14, 14, 14, 6, 12, 12, 12, 4, 12, 4, 13, 5, 13, 5, 5, 5, 5, 5]
    cx, cy, rad = 40, 35, 14

    def sun_px(dx, dy):
        y = int(cy + dy) - (cy - rad)
        if y >= 12 and (y - 12) % 3 == 2:
            return None
        if y >= 7 and y % 4 == 3:
            return None
        return sun[max(0, min(len(sun) - 1, y))]

    cv.disc_px(cx, cy, rad, sun_px)
    # hills in front of the sun, lit along their ridge
    for x in range(80):
        h = 31 + (isin(x * 5 + 40) * 2 + isin(x * 11 + 7) + isin(x * 23)) // 127
        for y in range(h, 34):
            cv.px(x, y, 0 if y > h else 5)
    # water, darker towards the viewer, with the sun's reflection breaking up
    sea = ramp([1, 0])
    for r in range(17, 22):
        for x in range(1, 79):
            ramp_cell(cv, x, r, sea, (r - 17) / 7.0)
            d = abs(x + 0.5 - cx)
            width = 11 - (r - 17) * 1.2 + isin(x * 37 + r * 50) / 64.0
            if d < width and noise.chance(0.85 - (r - 17) * 0.1):
                ch = noise.pick([196, 205, BAR, 196])
                fg = [14, 14, 12, 12, 13][r - 17] if d < width * 0.6 else [6, 4, 4, 5, 5][r - 17]
                cv.put(x, r, ch, fg, 1)
            elif noise.chance(0.1) and cv.cells[r][x][1] == SPACE:
                cv.put(x, r, noise.pick([ord("~"), WAVES, 196]), noise.pick([3, 9]))

    # the name, yellow at the top through red to magenta, with a shadow
    grad = [15, 15, 14, 14, 14, 6, 12, 12, 12, 4, 13, 5]
    w = word_width("VORKADELIC", 1)
    big_word(cv, "VORKADELIC", (80 - w) // 2, 4, lambda gx, gy: grad[gy], shadow=0)
    sub = "\xfa a r t   p a c k   o n e \xfa   d e c e m b e r   2 0 2 6 \xfa"
    x0 = (80 - len(sub)) // 2
    for i, ch in enumerate(cp(sub)):
        cv.put(x0 + i, 9, ch, 14 if ch == DOT else 11, 0)

    # the keys to try
    for r in (22, 23):
        for x in range(1, 79):
            cv.put(x, r, SPACE, None, 0)
    menu = [("\x18\x19", " choose   "), ("Enter", " view   "), ("V", " VGA views   "),
            ("M", " file mask   "), ("+ -", " speed   "), ("Esc", " quit")]
    view = [("in a picture:  ", None), ("\x18\x19 PgUp PgDn Home End", " scroll   "),
            ("Esc", " or "), ("Enter", " back to the list")]
    for r, keys in ((22, menu), (23, view)):
        x = (80 - sum(len(k) + len(t or "") for k, t in keys)) // 2
        for k, t in keys:
            if t is None:
                cv.text(x, r, k, 8, 0)
            else:
                cv.text(x, r, k, 15, 1)
                cv.text(x + len(k), r, t, 7, 0)
            x += len(k) + len(t or "")
    frame(cv, [1, 9, 11, 15, 11, 9])
    cv.text(3, 0, "[ VRK ]", 11, 0)
    cv.text(64, 24, "[ WELCOME ]", 11, 0)
    return cv


def journey():
    H = 340
    cv = Canvas(H)
    nz = Noise(0x10A7E)
    P = 2 * H  # pixel rows

    # --- night sky: black, then deep blue towards the mountains
    sky = ramp([0, 1])
    for r in range(0, 110):
        for x in range(80):
            v = 0.0 if r < 28 else min(1.0, (r - 28) / 36.0)
            ramp_cell(cv, x, r, sky, v)
    stars(cv, nz, 3, 60, 0.03, blinkers=7)
    stars(cv, nz, 60, 68, 0.01)
    cv.centre(1, "\xfa  a long way down  \xfa", 8)

    # moon with a glow and craters
    mx, my, mr = 58, 22, 8.5
    for r in range(4, 19):
        for x in range(44, 74):
            d = math.sqrt((x + 0.5 - mx) ** 2 + (2 * r + 1 - my) ** 2)
            if mr < d < mr + 5 and cv.cells[r][x][0] == "c" and cv.cells[r][x][1] == SPACE:
                cv.put(x, r, LIGHT if d > mr + 2 else MEDIUM, 1, 0)
    craters = [(-3, -2, 2.0), (2, 3, 1.5), (3, -4, 1.2), (-2, 4, 1.0)]

    def moon_px(dx, dy):
        if dx - 2.5 > math.sqrt(max(0.0, mr * mr - dy * dy)) - 4:
            return 7
        for cx, cy, cr in craters:
            if (dx - cx) ** 2 + (dy - cy) ** 2 < cr * cr:
                return 7
        return 15

    cv.disc_px(mx, my, mr, moon_px)

    # a falling star
    for i in range(14):
        x, y = 12 + i, 18 + i // 2
        cv.px(x, y, 15 if i > 10 else 7 if i > 5 else 8)

    # aurora: curtains over the far mountains, brightest along their hem
    for x in range(80):
        hem = 43 + (isin(x * 5) * 3 + isin(x * 13 + 70) * 2) // 127
        tall = 11 + (isin(x * 7 + 30) * 5) // 127
        fold = 0.75 + isin(x * 11 + 5) / 520.0 + isin(x * 29) / 900.0
        for r in range(hem - tall, hem + 1):
            f = (r - hem + tall) / tall
            v = fold * f * f
            if v > 0.08:
                steps = ramp([cv.bg_at(x, r), 2, 10])
                ramp_cell(cv, x, r, steps, min(1.0, v))

    # --- mountains: a far purple range with snow, a grey middle one
    def ridge(x, base, amp, k):
        return base - (isin(x * 3 + k) * amp * 4 + isin(x * 7 + k * 3) * amp * 2
                       + isin(x * 19 + k * 5) * amp) // (127 * 7) - nz.below(2)

    far = [ridge(x, 132, 14, 40) for x in range(80)]
    mid = [ridge(x, 156, 12, 170) for x in range(80)]
    near = [ridge(x, 186, 9, 99) for x in range(80)]
    for x in range(80):
        for y in range(far[x], 200):
            cv.px(x, y, 7 if y - far[x] < 3 and far[x] < 128 else 5)
        for y in range(mid[x], 215):
            snow = y - mid[x] < (5 if mid[x] < 150 else 2)
            cv.px(x, y, (15 if y == mid[x] else 7) if snow else 8)
        for y in range(near[x], 232):
            cv.px(x, y, 0)
    # the moon lights the slopes that face it; the others and the feet of
    # the ranges fade into the dark
    far_steps, mid_steps = ramp([5, 1]), ramp([8, 0])
    for r in range(55, 108):
        for x in range(80):
            left, right = max(0, x - 1), min(79, x + 1)
            if cv.cells[r][x] == ("p", 5, 5):
                shade = 0.3 if far[right] < far[left] else 0.0
                ramp_cell(cv, x, r, far_steps, (2 * r - far[x]) / 60.0 + shade)
            elif cv.cells[r][x] == ("p", 8, 8):
                shade = 0.35 if mid[right] < mid[left] else 0.0
                ramp_cell(cv, x, r, mid_steps, (2 * r - mid[x]) / 50.0 + shade)

    # --- forest: pines down the dark slopes, a cabin with a lit window
    for r in range(93, 146):
        for x in range(80):
            if cv.bg_at(x, r) == 0 and cv.cells[r][x] == ("p", 0, 0) and nz.chance(0.18):
                cv.put(x, r, nz.pick([LIGHT, LIGHT, MEDIUM]), 2, 0)
    for n in range(56):
        x = nz.below(80)
        base = max(near[x] + 6, 196 + nz.below(90))
        h = 6 + nz.below(7)
        for k in range(h):
            half = k // 3
            for dx in range(-half, half + 1):
                c = 10 if dx < 0 and k % 3 == 0 else 2
                cv.px(x + dx, base - h + k, c)
        cv.px(x, base, 6)
    # the cabin
    cx, cy = 30, 238
    cv.rect_px(cx, cy, cx + 9, cy + 5, 6)
    for k in range(4):
        cv.rect_px(cx - 1 + k, cy - 1 - k, cx + 10 - k, cy - k, 4)
    cv.rect_px(cx + 2, cy + 1, cx + 4, cy + 3, 14)
    cv.rect_px(cx + 6, cy + 2, cx + 8, cy + 5, 0)
    cv.put(cx + 7, (cy - 5) >> 1, ord("("), 8)
    cv.put(cx + 8, (cy - 8) >> 1, ord(")"), 8)
    # a road down to town
    for r in range(128, 146):
        x = 44 + (isin(r * 9) * 14) // 127
        cv.put(x, r, MEDIUM, 8, 0)
        cv.put(x + 1, r, LIGHT, 8, 0)
        if r % 5 == 0:
            cv.put(x + 3, r, SUN, 14, 0)

    # --- city: glowing sky, towers with windows, a neon sign, the street
    glow = ramp([0, 5, 4])
    for r in range(146, 178):
        for x in range(80):
            ramp_cell(cv, x, r, glow, min(1.0, (r - 146) / 40.0))
    stars(cv, nz, 146, 156, 0.01)
    x = 0
    towers = []
    while x < 80:
        w = 4 + nz.below(8)
        top = 154 + nz.below(24)
        if nz.chance(0.2):
            top = 150 + nz.below(6)
        towers.append((x, min(80, x + w), top))
        x += w + (1 if nz.chance(0.3) else 0)
    for x0, x1, top in towers:
        body = nz.pick([0, 0, 1, 8])
        lit = nz.pick([14, 14, 6, 11, 15])
        for r in range(top, 208):
            for x in range(x0, x1):
                if body == 8:
                    cv.put(x, r, DARK if x in (x0, x1 - 1) else FULL, 8, 0)
                else:
                    cv.put(x, r, SPACE, None, body)
        for r in range(top + 1, 205, 2 if nz.chance(0.5) else 1):
            for x in range(x0 + 1, x1 - 1, 2):
                if nz.chance(0.45):
                    cv.put(x, r, SQUARE, nz.pick([lit, lit, lit, 6]), 0 if body == 8 else body)
        if top < 160 and x1 - x0 > 4:
            ax = (x0 + x1) // 2
            for r in range(top - 4, top):
                cv.put(ax, r, 179, 7)
            cv.put(ax, top - 5, DIAMOND, 12, None, True)
    # the neon sign
    for i, (ch, c) in enumerate(zip("VORKADELIC", [13, 13, 13, 13, 11, 11, 11, 11, 11, 11])):
        cv.put(35 + i, 190, ord(ch), c, 0)
    cv.put(34, 190, 179, 5, 0)
    cv.put(45, 190, 179, 5, 0)
    cv.text(34, 189, "\xda" + "\xc4" * 10 + "\xbf", 5, 0)
    cv.text(34, 191, "\xc0" + "\xc4" * 10 + "\xd9", 5, 0)
    cv.text(36, 192, "bbs", 12, 0, blink=True)
    cv.text(40, 192, "24h", 14, 0)
    # street: lamps, cars with red tail lights
    for r in range(208, 213):
        for x in range(80):
            cv.put(x, r, SPACE, None, 0)
    for x in range(80):
        cv.put(x, 210, ord("-") if x % 4 < 2 else SPACE, 6, 0)
        cv.put(x, 212, UPPER, 7, 0)
    for x in range(3, 80, 12):
        cv.put(x, 207, SUN, 14, 0)
        cv.put(x, 208, 179, 8, 0)
        cv.put(x, 209, 179, 8, 0)
    for x, c in [(8, 4), (27, 1), (52, 2), (66, 6)]:
        cv.text(x, 209, "\xdc\xdb\xdb\xdc", c, 0)
        cv.put(x - 1, 209, DOT, 12, 0)
        cv.put(x + 4, 209, DOT, 14, 0)
        cv.text(x, 210, "o  o", 8, 0)
    for x, c in [(18, 3), (40, 5), (71, 4)]:
        cv.text(x, 211, "\xdc\xdb\xdb\xdc", c, 0)
        cv.put(x + 4, 211, DOT, 12, 0)
        cv.put(x - 1, 211, DOT, 14, 0)

    # --- harbour: night water with the city's lights in it, a boat
    sea = ramp([1, 0])
    lights = [x for x in range(80) if any(cv.cells[r][x][0] == "c" and cv.cells[r][x][1] == SQUARE
                                          for r in range(196, 206))][::3]
    for r in range(213, 304):
        for x in range(80):
            if r < 236:
                cv.put(x, r, SPACE, None, 1)
                if nz.chance(0.07):
                    cv.put(x, r, nz.pick([ord("~"), WAVES, 196]), nz.pick([3, 9, 11]), 1)
                if abs(x - 58) < 4 - (r - 213) // 8 and nz.chance(0.7):
                    cv.put(x, r, nz.pick([196, 205, BAR]), nz.pick([15, 7, 7]), 1)
                if x in lights and nz.chance(0.6 - (r - 213) * 0.05):
                    cv.put(x, r, nz.pick([196, BAR, ord("=")]), nz.pick([14, 14, 6]), 1)
            else:
                ramp_cell(cv, x, r, sea, (r - 236) / 64.0)
    # boat
    bx, by = 12, 440
    for k in range(4):
        cv.rect_px(bx + k, by + k, bx + 18 - k, by + k + 1, 4 if k < 2 else 7)
    cv.rect_px(bx + 5, by - 3, bx + 12, by, 15)
    cv.rect_px(bx + 6, by - 2, bx + 8, by - 1, 14)
    cv.rect_px(bx + 9, by - 2, bx + 11, by - 1, 14)
    for y in range(by - 13, by - 3):
        cv.px(bx + 9, y, 7)
    cv.px(bx + 9, by - 14, 12)
    for x in range(bx - 1, bx + 20):
        if nz.chance(0.6):
            cv.put(x, (by + 6) >> 1, nz.pick([ord("~"), WAVES]), 15, 1)

    # --- under water: fish, bubbles, a jellyfish, weed
    fishes = ["><>", "<><", "><((\xba>", "<\xba))><", ">=>", "<=<"]
    taken = set()
    for n in range(26):
        r = 240 + nz.below(44)
        x = nz.below(72) + 2
        f = nz.pick(fishes)
        room = {(r + dr, x + dx) for dr in (-1, 0, 1) for dx in range(-2, len(f) + 2)}
        if not room & taken:
            taken |= room
            cv.text(x, r, f, nz.pick([14, 12, 11, 13, 10, 15]))
    for n in range(9):
        x = nz.below(76) + 2
        r = 262 + nz.below(24)
        for k in range(nz.below(8) + 3):
            if r - k > 236:
                bubble = nz.pick([ord("o"), DEGREE, BULLET, DOT])
                cv.put(x + (isin(k * 40 + x * 9) > 60), r - k, bubble, 11 if k < 3 else 3)
    jx, jy = 61, 512
    cv.disc_px(jx, jy, 5.5, lambda dx, dy: (13 if dy < -1 else 5) if dy < 1 else None)
    for k, x in enumerate(range(jx - 4, jx + 5, 2)):
        for r in range((jy + 1) // 2 + 1, (jy + 1) // 2 + 4 + k % 2):
            cv.put(x, r, ord("(") if (r + k) % 2 else ord(")"), 5)
    for n in range(14):
        x = nz.below(78) + 1
        h = 6 + nz.below(14)
        for k in range(h):
            sway = 1 if isin(k * 30 + x * 20) > 40 else 0
            leaf = nz.pick([ord("("), ord(")"), ord("{"), ord("}")])
            cv.put(x + sway, 296 - k, leaf, 10 if k > h - 3 else 2)

    # --- sea floor: sand, shells, a chest, then rock layers with a fossil
    sand = ramp([0, 6, 14])
    for r in range(290, 304):
        for x in range(80):
            floor = 296 + (isin(x * 7) * 2) // 127
            if r >= floor:
                v = 0.3 + 0.3 * nz.unit()
                ramp_cell(cv, x, r, sand, v, 0.5)
    for x in range(4, 78, 9):
        cv.put(x + nz.below(5), 297 + nz.below(3), nz.pick([ord("@"), 5, 6, 12]), nz.pick([15, 13, 12, 7]), 6)
    cv.text(52, 295, "\xdc\xdc\xdc\xdc", 6, None)
    cv.text(52, 296, "\xdb\xfe\xfe\xdb", 6, 6)
    cv.put(53, 296, SQUARE, 14, 6)
    cv.put(54, 296, SQUARE, 14, 6)
    # rock in folded layers
    layers = [ramp([6, 4]), ramp([0, 8]), ramp([4, 6]), ramp([0, 8])]
    for x in range(80):
        bends = [304 + k * 4 + (isin(x * (3 + k) + k * 50) * 2) // 127 for k in range(4)]
        for r in range(303, 320):
            k = sum(1 for b in bends if r >= b) - 1
            if k >= 0:
                v = 0.5 + isin(x * 9 + r * 50) / 500.0 + isin(x * 23 - r * 31) / 600.0
                ramp_cell(cv, x, r, layers[k], v)
    cv.text(20, 312, "<\xc5\xc5\xc5\xc5\xc5\xdb<", 7, 0)
    cv.text(61, 307, "\xfe\xcd\xcd\xcd\xfe", 15, 4)

    # --- caves: stalactites, crystals, a pool of lava at the bottom
    for r in range(320, H):
        for x in range(80):
            cv.put(x, r, SPACE, None, 0)
    for x in range(80):
        drop = max(0, isin(x * 29 + 7) // 40 + nz.below(3) - 1)
        for y in range(640, 640 + drop * 2 + 1):
            cv.px(x, y, 8 if y % 3 else 7)
        rise = max(0, isin(x * 13 + 90) // 50 + nz.below(2))
        for y in range(670 - rise * 2, 670):
            cv.px(x, y, 8)
    # rock walls closing in on both sides
    rock = ramp([8, 0])
    for r in range(320, H):
        left = 5 + (isin(r * 13) * 3 + isin(r * 31 + 9) * 2) // 127
        right = 74 + (isin(r * 17 + 60) * 3 + isin(r * 7) * 2) // 127
        for x in range(0, left):
            ramp_cell(cv, x, r, rock, x / left)
        for x in range(right, 80):
            ramp_cell(cv, x, r, rock, (79 - x) / (80 - right))
    # crystals growing in clusters, a few of them glinting
    for n, (x0, base) in enumerate([(6, 668), (15, 666), (30, 669), (46, 667), (60, 668), (69, 666)]):
        bright, deep = [(13, 5), (11, 3), (13, 5), (10, 2), (11, 3), (12, 4)][n]
        for k, h in enumerate([4 + n % 3, 9 - n % 2, 6]):
            # a prism: lit face on the left, the point one pixel above the shade
            for y in range(base - h, base):
                cv.px(x0 + 2 * k, y, bright)
            for y in range(base - h + 1, base):
                cv.px(x0 + 2 * k + 1, y, deep)
        cv.put(x0 + 3, (base - 11) >> 1, ord("*"), 15, 0, blink=True)
    lava = ramp([4, 12, 6, 14])
    for r in range(335, H):
        for x in range(80):
            if r >= 335 + (isin(x * 11) > 80):
                ramp_cell(cv, x, r, lava, 0.5 + isin(x * 9 + r * 40) / 300.0)
    cv.centre(327, " \xfa the end of the line \xfa vorkadelic 2026 \xfa ", 7, 0)
    return cv


def colours():
    cv = Canvas(25, fill=0)
    names = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "grey"]
    # title bar
    for x in range(80):
        cv.put(x, 0, SPACE, None, 1)
    cv.text(2, 0, "VORKADELIC COLOUR CARD", 15, 1)
    cv.text(47, 0, "16 foregrounds on 8 backgrounds", 11, 1)
    # column heads: the ANSI colour code, plain then with bold
    cv.text(1, 2, "fg \x10", 8, 0)
    for f in range(16):
        cv.text(13 + f * 4, 2, "3%d" % ANSI_DIGIT[f & 7], 15 if f >= 8 else 7, 0)
    cv.text(13, 1, "plain", 7, 0)
    cv.text(45, 1, "with 1 (bold)", 15, 0)
    for b in range(8):
        r = 3 + b
        cv.text(1, r, "4%d %-7s" % (ANSI_DIGIT[b], names[b]), 7, 0)
        for f in range(16):
            x = 12 + f * 4
            cv.put(x, r, SPACE, None, b)
            cv.put(x + 1, r, ord("A"), f, b)
            cv.put(x + 2, r, ord("a"), f, b)
            cv.put(x + 3, r, FULL, f, b)
    # the PC colour numbers as they come out
    cv.text(1, 11, "the same by PC colour number, as in a text attribute:", 8, 0)
    full = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "silver",
            "grey", "sky", "lime", "aqua", "salmon", "pink", "yellow", "white"]
    for c in range(16):
        x, r = 1 + (c % 8) * 10, 12 + c // 8
        cv.text(x, r, "%2d" % c, 7, 0)
        cv.text(x + 3, r, full[c], c, 7 if c == 0 else 0)
    # shades of each colour over black
    cv.text(1, 15, "shades:", 8, 0)
    for c in range(1, 16):
        x = 10 + (c - 1) * 4 + (c > 7)
        for i, ch in enumerate((LIGHT, MEDIUM, DARK, FULL)):
            cv.put(x + i, 15, ch, c, 0)
    # bold and blink
    cv.text(1, 17, "ESC[1m bold lifts the foreground:", 7, 0)
    for i in range(8):
        cv.text(36 + i * 5, 17, "\xdb\xdb", i, 0)
        cv.text(38 + i * 5, 17, "\xdb\xdb", i + 8, 0)
    cv.text(1, 18, "ESC[5m blinks:", 7, 0)
    samples = [("ALERT", 12, 0), ("new!", 14, 1), ("*", 15, 0), ("\x03\x03\x03", 13, 0),
               ("on air", 15, 4), ("dk", 2, 0)]
    x = 17
    for s, f, b in samples:
        cv.text(x, 18, s, f, b, blink=True)
        x += len(s) + 2
    cv.text(x + 1, 18, "(VGA views: no blink)", 8, 0)
    cv.text(1, 19, "ESC[0m resets to", 7, 0)
    cv.text(18, 19, "light grey", 7, 0)
    cv.text(29, 19, "on black; a picture starts in", 7, 0)
    cv.text(59, 19, "bright white", 15, 0)
    cv.text(1, 20, "a digit pair picks: 3x foreground, 4x background; 1 = bold, 5 = blink", 8, 0)
    # a stripe of every combination, as half blocks
    for x in range(80):
        cv.put(x, 22, UPPER, 8 + x % 8, (x // 8) % 8)
        cv.put(x, 23, LOWER, x % 8, (x // 8 + 3) % 8)
    cv.text(1, 24, "COLOURS.VRK", 8, 0)
    cv.text(56, 24, "vorkadelic \xfa dec 2026", 8, 0)
    return cv


def cursor_piece():
    """Drawn out of order: windows back to front, a spiral by relative moves,
    a wave plotted by absolute positions, labels put in last with save and
    restore. Each move is checked to be one the reader makes."""
    pen = Pen()
    row = col = 0

    def at(r, c):
        nonlocal row, col
        pen.esc("%d;%dH" % (r + 1, c + 1))
        row, col = r, c

    def put(s, fg, bg=0, blink=False):
        nonlocal col
        for ch in cp(s):
            pen.cell(ch, fg, bg, blink)
            col += 1
            assert col < 80

    def move(d, n):
        nonlocal row, col
        if d == "A":
            assert row >= n
            row -= n
        elif d == "B":
            row += n
            assert row < 25
        elif d == "C":
            assert col + n < 80
            col += n
        elif d == "D":
            assert col > n
            col -= n
        pen.esc(("%d%s" % (n, d)) if n > 1 else d)

    def box(r0, c0, h, w, fg, bg, title, double):
        h_, v_, corners = (("\xcd", "\xba", "\xc9\xbb\xc8\xbc") if double
                           else ("\xc4", "\xb3", "\xda\xbf\xc0\xd9"))
        # bottom edge first, then the sides climbing up, the top edge last
        at(r0 + h - 1, c0)
        put(corners[2] + h_ * (w - 2) + corners[3], fg, bg)
        move("D", 1)
        for k in range(h - 2):
            move("A", 1)
            put(v_, fg, bg)
            move("D", w)
            put(v_, fg, bg)
            move("C", w - 2)
        move("A", 1)
        put(corners[1], fg, bg)
        move("D", w)
        put(corners[0] + h_ * (w - 2), fg, bg)
        # the inside, filled from the right edge back
        for k in range(1, h - 1):
            at(r0 + k, c0 + 1)
            put(" " * (w - 2), fg, bg)
        at(r0, c0 + 2)
        put(" %s " % title, 15, bg)
        # shadow
        for k in range(1, h + 1):
            at(r0 + k, c0 + w)
            put("\xb0", 8, 0)
        at(r0 + h, c0 + 1)
        put("\xb0" * w, 8, 0)

    # a starfield, written backwards from the bottom right
    nz = Noise(0xC0501)
    spots = sorted({(nz.below(23) + 1, nz.below(79)) for _ in range(70)}, reverse=True)
    for r, c in spots:
        at(r, c)
        put(nz.pick(["\xfa", ".", "\xf9"]), nz.pick([7, 8, 8, 11]))

    # three windows, back to front, each over the last
    box(2, 3, 14, 34, 11, 1, "spiral", True)

    # a square spiral inside the first window, walked inwards and drawn by
    # relative moves from each cell to the next
    path, seen = [], set()
    pos, d = (4, 6), 0
    dirs = [(0, 1), (1, 0), (0, -1), (-1, 0)]

    def free(p, d):
        gap = 2 if dirs[d][0] == 0 else 1
        for k in range(1, gap + 2):
            q = (p[0] + dirs[d][0] * k, p[1] + dirs[d][1] * k)
            if k == 1 and not (4 <= q[0] <= 13 and 6 <= q[1] <= 33):
                return False
            if q in seen:
                return False
        return True

    while True:
        path.append(pos)
        seen.add(pos)
        if not free(pos, d):
            d = (d + 1) % 4
            if not free(pos, d):
                break
        pos = (pos[0] + dirs[d][0], pos[1] + dirs[d][1])
    glow = [1, 9, 11, 15, 11, 9]
    at(*path[0])
    for i, (r, c) in enumerate(path):
        if r < row:
            move("A", row - r)
        elif r > row:
            move("B", r - row)
        if c < col:
            move("D", col - c)
        elif c > col:
            move("C", c - col)
        put("\xdb", glow[(i // 4) % len(glow)], 1)

    # box 2 and its wave go in behind the third window
    box(8, 44, 13, 32, 14, 4, "wave", False)
    # a sine wave plotted column by column, right to left
    for x in range(73, 45, -1):
        y = 14 + (isin((x - 46) * 19) * 4) // 127
        at(y, x)
        put("\xfe", 14 if x % 2 else 15, 4)
    at(19, 46)
    put("\xc4" * 29, 6, 4)
    box(12, 22, 9, 28, 15, 5, "restore", True)

    # the third window: text placed, then each marked from a saved spot
    at(14, 25)
    pen.esc("s")
    saved = (row, col)
    move("B", 2)
    put("drawn out of order:", 15, 5)
    move("B", 1)
    move("D", 19)
    put("H  row;col", 14, 5)
    move("B", 1)
    move("D", 10)
    put("A B C D  moves", 14, 5)
    move("B", 1)
    move("D", 14)
    put("s u  save/restore", 14, 5)
    pen.esc("u")
    row, col = saved
    put("\x10 start here", 13, 5, blink=True)

    # title, last of all, at the top
    at(0, 0)
    put(" CURSOR.VRK ", 0, 7)
    put(" \xfa nothing on this screen was drawn in reading order ", 8, 0)
    at(24, 0)
    put(" vorkadelic \xfa december 2026", 8, 0)
    pen.reset()
    return pen.out


def plasma(limit=196000):
    """Colour on every cell: a plasma of shades through a wheel of colours,
    as many rows as fit under limit bytes."""
    wheel = ramp([1, 9, 3, 11, 7, 15, 5, 13, 4, 12, 6, 14, 2, 10, 0, 1])
    n = len(wheel) - 1
    cv = Canvas(370)
    for r in range(cv.rows):
        for x in range(80):
            ring = math.isqrt((x - 40) ** 2 * 4 + (r * 2 - 70) ** 2)
            v = isin(x * 4 + r) + isin(r * 6 - x * 2 + 40) + isin(ring * 3) + isin(r * 2 + 20)
            v = (v + 508) / 1016.0
            ch, fg, bg = wheel[int(v * 1.6 * n + dither(x, r)) % n]
            cv.put(x, r, ch, fg if fg is not None else bg, bg if bg is not None else fg & 7)
    label = ["                              ",
             "   P L A S M A  \xfa  a colour   ",
             "   change on every cell, close ",
             "   to the text viewer's limit  ",
             "                              "]
    for k, line in enumerate(label):
        cv.text(25, 9 + k, line, 15 if k == 1 else 7, 0)
    cells = cv.cells
    lo, hi = 25, cv.rows
    while lo < hi:
        mid = (lo + hi + 1) // 2
        cv.cells, cv.rows = cells[:mid], mid
        if len(encode(cv, force=True)) + TRAILER <= limit:
            lo = mid
        else:
            hi = mid - 1
    cv.cells, cv.rows = cells[:lo], lo
    return cv


# ---------------------------------------------------------------- info file

MEMBERS = [
    ("Quillon", "ansi, code", "founder, keeps the pack together"),
    ("Mossbyte", "ansi", "plasmas, and colour where nobody asked for it"),
    ("Kestrel", "code", "the viewer, the form and the PC they run on"),
    ("Marrow", "ansi", "the menu screen, letters and sunsets"),
    ("Ellafex", "ansi", "shades, gradients and one very long journey"),
    ("Juno Rask", "courier", "carries disks and the group's good name"),
    ("Pelloquin", "sysop", "runs the board where all this lands"),
]
GREETS = ["Lumen Drift", "Cobalt Orchard", "the Saltmarsh Collective", "Nine Lanterns",
          "Grey Moth Society", "Quartzline", "everyone still dialling in"]


def info(files):
    out = []

    def line(s=""):
        assert len(s) <= 79 and "\x1b" not in s, s
        out.append(s)

    bar = "\xcd" * 77
    line("\xc9" + bar + "\xbb")
    line("\xba" + "V O R K A D E L I C   \xfa   art pack one: FIRST LIGHT".center(77) + "\xba")
    line("\xba" + "released december 2026".center(77) + "\xba")
    line("\xc8" + bar + "\xbc")
    line()
    line("  Welcome to our first pack. Every picture in it was made for this release")
    line("  by a small program of ours that places each block, shade and colour.")
    line("  Start murvex in this directory and pick a file.")
    line()
    line("  \xc4\xc4 the files " + "\xc4" * 64)
    line()
    for name, size, rows, what in files:
        line("  %-12s %8s bytes %4s rows  %s" % (name, "{:,}".format(size), rows, what))
    line()
    line("  \xc4\xc4 how to look at them " + "\xc4" * 54)
    line()
    line("  In the menu: the arrows choose a file, Enter shows it, Esc quits.")
    line("  V switches between text mode, VGA 320x200 and VGA 640x480.")
    line("  + and - set how fast a picture scrolls in, B starts it from its top.")
    line("  M asks for a new file mask: *.VRK shows this pack, *.ANS any other art.")
    line("  In a picture: up and down, PgUp, PgDn, Home and End scroll it;")
    line("  Esc or Enter goes back to the menu.")
    line()
    line("  \xc4\xc4 the members " + "\xc4" * 62)
    line()
    for handle, role, note in MEMBERS:
        line("  %-11s %-11s %s" % (handle, role, note))
    line()
    line("  Applications: run tolvane, answer its questions and upload the file it")
    line("  writes, VORKAAPP.TXT, to our board.")
    line()
    line("  \xc4\xc4 greetings " + "\xc4" * 64)
    line()
    text = "  "
    for g in GREETS:
        piece = g + (" \xfa " if g != GREETS[-1] else "")
        if len(text) + len(piece) > 76:
            line(text.rstrip())
            text = "  "
        text += piece
    line(text.rstrip())
    line()
    line("  Spread the pack as it is, all files together. Made in December 2026.")
    line()
    line("\xcd" * 79)
    data = b"".join(cp(s) + b"\r\n" for s in out)
    return data


def check_info(data):
    assert 27 not in data and 26 not in data and 9 not in data
    lines = data.split(b"\r\n")
    assert lines[-1] == b"", "the last line ends in CR LF"
    for ln in lines[:-1]:
        assert len(ln) <= 79 and b"\r" not in ln and b"\n" not in ln, ln
    grid, last, problems = read_picture(data)
    assert not problems and last == len(lines) - 1
    return last + 1


# ---------------------------------------------------------------- main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "art")
    os.makedirs(outdir, exist_ok=True)
    made = []

    pictures = [
        ("WELCOME.VRK", welcome, "our name, and the keys to try", "Welcome", "Marrow"),
        ("JOURNEY.VRK", journey, "from the moon down to the lava", "A long way down", "Ellafex"),
        ("COLOURS.VRK", colours, "all colours, bold and blink", "Colour card", "Kestrel"),
        ("CURSOR.VRK", cursor_piece, "drawn out of order", "Out of order", "Kestrel"),
        ("PLASMA.VRK", plasma, "a colour change on every cell", "Plasma", "Mossbyte"),
    ]
    for name, draw, what, title, author in pictures:
        art = draw()
        canvas = isinstance(art, Canvas)
        body = bytes(encode(art, force=draw is plasma)) if canvas else bytes(art)
        rows = art.rows if canvas else 25
        data = body + sauce(title, author, "20261201", len(body), rows)
        assert check_picture(name, data, art if canvas else None, rows) == rows
        made.append((name, data, rows, what))
    plasma_size = len(made[-1][1])
    assert 190000 <= plasma_size <= 198000, plasma_size

    listing = [(n, len(d), r, w) for n, d, r, w in made]
    listing.append(("PACKINFO.VRK", 0, 0, "this file"))
    # the info file lists its own size, its record's bytes too, as the
    # others' are listed: settle it in a couple of rounds
    for _ in range(4):
        text = info(listing)
        listing[-1] = ("PACKINFO.VRK", len(text) + TRAILER, text.count(b"\n") + 1, "this file")
    text = info(listing)
    rows = check_info(text)
    data = text + sauce("About the pack", "Quillon", "20261201", len(text), rows)
    assert len(data) == listing[-1][1]
    assert check_picture("PACKINFO.VRK", data, None, rows) == rows
    made.append(("PACKINFO.VRK", data, rows, "this file"))

    for name, data, rows, _ in made:
        assert re.fullmatch(r"[A-Z0-9_]{1,8}\.VRK", name), name
        assert len(data) <= 198000, name
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        print("%-12s %7d bytes %4d rows" % (name, len(data), rows))


if __name__ == "__main__":
    main()
