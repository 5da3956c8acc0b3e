#include "murvex/textview/viewtext.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "murvex/textview/modemdraw.h"
#include "murvex/textview/picturelook.h"
#include "murvex/textview/textgrid.h"
#include "murvex/textview/textwindow.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/openpicture.h"
#include "murvex/viewer/viewedfile.h"
#include "murvex/viewer/viewexit.h"
#include "murvex/viewer/viewstart.h"

namespace murvex {

namespace {

constexpr uint32_t cellbufsize = textgridbytes;
constexpr uint32_t pagebytes = 4000;
// The largest file the viewer takes: twice it and a screen fill the grid.
constexpr uint32_t filemax = (cellbufsize - pagebytes) / 2;

// The picture rises from the bottom row, then scrolls up until a key waits or
// the last screenful stands. Returns the first row left on screen.
uint32_t scrollin(const TextWindow& w, int16_t maxtop) {
    const unsigned wait = static_cast<unsigned>(20 - speed) * 8;
    auto pace = [wait](uint32_t k) {
        if (k % 2 == 1 && wait > 0) con::waitms(wait);
    };
    if (maxtop > 0)
        for (uint32_t k = 0; k <= 23; ++k) {
            w.show(24 - k, 0, k + 1);
            pace(k);
        }
    for (uint32_t k = 0; k < static_cast<uint32_t>(maxtop); ++k) {
        w.showpage(k);
        pace(k);
        if (con::kbhit()) return k;
    }
    return static_cast<uint32_t>(maxtop);
}

// Browsing keys; returns false when the key changes nothing on screen. Home
// and End go to the top and bottom and leave the columns panned.
bool browsekey(int scan, uint32_t& toprow, uint32_t maxtop, TextWindow& w) {
    switch (scan) {
    case con::scan::left:
        return w.pan(false);
    case con::scan::right:
        return w.pan(true);
    }
    if (maxtop == 0) return false;
    switch (scan) {
    case con::scan::up:
        if (toprow == 0) return false;
        --toprow;
        return true;
    case con::scan::down:
        if (toprow >= maxtop) return false;
        ++toprow;
        return true;
    case con::scan::pgup:
        toprow = toprow > 24 ? toprow - 25 : 0;
        return true;
    case con::scan::pgdn:
        toprow = toprow + 25 < maxtop ? toprow + 25 : maxtop;
        return true;
    case con::scan::home:
        toprow = 0;
        return true;
    case con::scan::end:
        toprow = maxtop;
        return true;
    default:
        return false;
    }
}

// The grid a picture is read into: as wide as its cells or its record's
// width where that is more than the screen's, else the screen's 80 columns.
TextGridShape gridfor(const ViewedFile& v) {
    const uint32_t columns = v.shown == Shown::cells ? v.picture.width : v.columns;
    return textgridshape(std::max(columns, screencolumns));
}

struct Drawn {
    ModemDrawing drawing;
    bool paced = false;
};

// An ANSI picture read into the grid: the pre-scan, the blanking, then the
// interpreter, at a modem's pace where the PC has one (and browse is off).
Drawn drawansi(const char* name, uint32_t size, uint8_t* cellbuf, const TextGridShape& shape,
               const PictureLook& look) {
    bool hasesc = false;
    uint32_t lines = 0;
    con::File* f = openpicture(name);
    prescan(f, hasesc, lines);
    closepicture(f, name);

    const uint32_t bufsize = picturearea(hasesc, size, lines, shape);
    for (uint32_t i = 0; i < bufsize; i += 2) {
        cellbuf[i] = 32;
        cellbuf[i + 1] = 15;
    }
    // With a modem's pace (and browse off) the picture is drawn as it would
    // have arrived instead of scrolled in; a key that stops the drawing is
    // then taken as one pressed during a scroll-in.
    Drawn d;
    const unsigned baud = browse == 0 ? con::modembaud() : 0;
    f = openpicture(name);
    if (baud != 0) {
        con::clearwindow();
        setlook(look);
        d.drawing = modemdraw(f, size, cellbuf, bufsize, shape, hasesc, baud);
        d.paced = true;
    } else {
        d.drawing.lastrow = renderansi(f, textgrid(cellbuf, bufsize, shape), hasesc);
    }
    closepicture(f, name);
    return d;
}

}  // namespace

uint32_t picturearea(bool hasesc, uint32_t size, uint32_t lines, const TextGridShape& shape) {
    const uint32_t screen = 25 * shape.rowbytes;
    // On a wide grid twice the largest file and a screen are more than the grid.
    if (hasesc)
        return static_cast<uint32_t>(std::min<uint64_t>(2 * uint64_t{size} + screen, shape.bytes));
    uint64_t area = static_cast<uint64_t>(lines) * shape.rowbytes + shape.rowbytes;
    if (lines > shape.rows - 1) area = shape.bytes;
    if (area < screen) area = screen;
    return static_cast<uint32_t>(area);
}

int viewtext() {
    char name[13];
    con::ffblk blk;
    if (!startview(2, "Loading file", name, blk)) return 0;
    const uint32_t size = blk.ff_fsize;
    if (size > filemax) {
        refuse("File is too big, man.\r\n");
        return 0;
    }
    const ViewedFile v = readviewed(name, filemax, viewreading());
    // One line under the banner, never the file read as ANSI.
    if (refuseundrawn(v)) return 0;
    auto* cellbuf = static_cast<uint8_t*>(con::farmalloc(cellbufsize));
    if (!cellbuf) {
        refuse("Memory allocation request failed, dude. About 450k required\r\n");
        return 0;
    }

    TextWindow window{cellbuf, gridfor(v), 0};
    const PictureLook look = lookof(v);
    Drawn drawn;
    if (v.shown == Shown::cells)
        drawn.drawing.lastrow = putcells(v.picture, cellbuf, window.shape);
    else
        drawn = drawansi(name, size, cellbuf, window.shape, look);
    const uint32_t lastrow = drawn.drawing.lastrow;

    const int16_t maxtop = lastrow > 24 ? static_cast<int16_t>(lastrow - 24) : 0;
    uint32_t toprow = 0;
    if (drawn.paced) {
        toprow = drawn.drawing.key < 0
                     ? static_cast<uint32_t>(maxtop)
                     : std::min(drawn.drawing.toprow, static_cast<uint32_t>(maxtop));
    } else {
        con::clearwindow();
        setlook(look);
        if (browse == 0) toprow = scrollin(window, maxtop);
    }

    int pending = drawn.drawing.key;
    for (;;) {
        window.showpage(toprow);
        for (;;) {
            const int c = pending >= 0 ? pending : con::getch();
            pending = -1;
            if (c == 27 || c == 13) {
                // The look goes as DOS puts a card back: by a mode set.
                if (look.any())
                    exitgraphics(cellbuf);
                else
                    exitprotocol(cellbuf);
                return 0;
            }
            if (c != 0) continue;
            const int scan = con::getch();
            if (browsekey(scan, toprow, static_cast<uint32_t>(maxtop), window)) break;
        }
    }
}

}  // namespace murvex
