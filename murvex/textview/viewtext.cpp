#include "murvex/textview/viewtext.h"

#include <algorithm>
#include <cstdint>

#include "console/console.h"
#include "murvex/textview/modemdraw.h"
#include "murvex/textview/textgrid.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/openpicture.h"
#include "murvex/viewer/viewexit.h"
#include "murvex/viewer/viewstart.h"

namespace murvex {

namespace {

constexpr uint32_t cellbufsize = textgridbytes;
constexpr uint32_t rowbytes = textrowbytes;
constexpr uint32_t pagebytes = 4000;

// The picture rises from the bottom row, then scrolls up until a key waits or
// the last screenful stands. Returns the first row left on screen.
uint32_t scrollin(const uint8_t* cellbuf, int16_t maxtop) {
    const unsigned wait = static_cast<unsigned>(20 - speed) * 8;
    auto pace = [wait](uint32_t k) {
        if (k % 2 == 1 && wait > 0) con::waitms(wait);
    };
    if (maxtop > 0)
        for (uint32_t k = 0; k <= 23; ++k) {
            con::vramcopy((24 - k) * rowbytes, cellbuf, (k + 1) * rowbytes);
            pace(k);
        }
    for (uint32_t k = 0; k < static_cast<uint32_t>(maxtop); ++k) {
        con::vramcopy(0, cellbuf + k * rowbytes, pagebytes);
        pace(k);
        if (con::kbhit()) return k;
    }
    return static_cast<uint32_t>(maxtop);
}

// Browsing keys; returns false when the key changes nothing on screen.
bool browsekey(int scan, uint32_t& toprow, uint32_t maxtop) {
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

}  // namespace

uint32_t picturearea(bool hasesc, uint32_t size, uint32_t lines, const TextGridShape& shape) {
    const uint32_t screen = 25 * shape.rowbytes;
    if (hasesc) return 2 * size + screen;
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
    if (2 * static_cast<uint64_t>(size) + pagebytes > cellbufsize) {
        refuse("File is too big, man.\r\n");
        return 0;
    }
    auto* cellbuf = static_cast<uint8_t*>(con::farmalloc(cellbufsize));
    if (!cellbuf) {
        refuse("Memory allocation request failed, dude. About 450k required\r\n");
        return 0;
    }

    bool hasesc = false;
    uint32_t lines = 0;
    con::File* f = openpicture(name);
    prescan(f, hasesc, lines);
    closepicture(f, name);

    const uint32_t bufsize = picturearea(hasesc, size, lines);
    for (uint32_t i = 0; i < bufsize; i += 2) {
        cellbuf[i] = 32;
        cellbuf[i + 1] = 15;
    }
    // With a modem's pace (and browse off) the picture is drawn as it would
    // have arrived instead of scrolled in; a key that stops the drawing is
    // then taken as one pressed during a scroll-in.
    const unsigned baud = browse == 0 ? con::modembaud() : 0;
    ModemDrawing drawn;
    f = openpicture(name);
    if (baud != 0) {
        con::clearwindow();
        drawn = modemdraw(f, size, cellbuf, bufsize, hasesc, baud);
    } else {
        drawn.lastrow = renderansi(f, cellbuf, bufsize, hasesc);
    }
    closepicture(f, name);
    const uint32_t lastrow = drawn.lastrow;

    const int16_t maxtop = lastrow > 24 ? static_cast<int16_t>(lastrow - 24) : 0;
    uint32_t toprow = 0;
    if (baud != 0) {
        toprow = drawn.key < 0 ? static_cast<uint32_t>(maxtop)
                               : std::min(drawn.toprow, static_cast<uint32_t>(maxtop));
    } else {
        con::clearwindow();
        if (browse == 0) toprow = scrollin(cellbuf, maxtop);
    }

    int pending = drawn.key;
    for (;;) {
        con::vramcopy(0, cellbuf + toprow * rowbytes, pagebytes);
        for (;;) {
            const int c = pending >= 0 ? pending : con::getch();
            pending = -1;
            if (c == 27 || c == 13) {
                exitprotocol(cellbuf);
                return 0;
            }
            if (c != 0) continue;
            int scan = con::getch();
            if (maxtop > 0 && browsekey(scan, toprow, static_cast<uint32_t>(maxtop))) break;
        }
    }
}

}  // namespace murvex
