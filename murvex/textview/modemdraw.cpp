#include "murvex/textview/modemdraw.h"

#include <algorithm>

#include "murvex/textview/textwindow.h"

namespace murvex {

namespace {

constexpr uint32_t screenrows = 25;
constexpr uint64_t bitsabyte = 10;  // start, 8 data, stop

// The millisecond by which the first `bytes` bytes have arrived.
uint64_t arrival(uint64_t bytes, unsigned baud) {
    return (bytes * bitsabyte * 1000 + baud - 1) / baud;
}

// The screen moves only as far as keeps the cursor's row on it, as a
// terminal scrolls; a picture that moves back up above it is followed up.
void follow(uint32_t& top, uint32_t row) {
    if (row < top) top = row;
    if (row >= top + screenrows) top = row - (screenrows - 1);
}

}  // namespace

ModemDrawing modemdraw(con::File* f, uint32_t size, uint8_t* cellbuf, uint32_t bufsize,
                       const TextGridShape& shape, bool hasesc, unsigned baud) {
    AnsiStream in(textgrid(cellbuf, bufsize, shape), hasesc);
    const TextWindow window{cellbuf, shape, 0};
    ModemDrawing d;
    const int x = con::wherex(), y = con::wherey();
    con::_setcursortype(2);
    uint64_t now = 0, fed = 0;  // ms since the first bit; bytes drawn
    bool reading = true;        // neither the file nor the picture has ended
    auto next = [&] {
        const int b = con::readbyte(f);
        reading = b >= 0 && in.feed(static_cast<uint8_t>(b));
        if (b >= 0) ++fed;
    };
    for (;;) {
        // The last byte the directory counted ends the drawing as it lands,
        // not a byte's time later when a read finds no more.
        const uint64_t due = std::min<uint64_t>(now * baud / (bitsabyte * 1000), size);
        while (reading && fed < due) next();
        follow(d.toprow, in.row());
        window.showpage(d.toprow);
        // Right of the columns shown, the cursor waits at the screen's edge.
        const uint32_t col = std::min(in.col(), screencolumns - 1);
        con::gotoxy(static_cast<int>(col) + 1, static_cast<int>(in.row() - d.toprow) + 1);
        if (!reading || fed >= size) break;
        if (con::kbhit()) {
            d.key = con::getch();
            break;
        }
        const uint64_t then = arrival(fed + 1, baud);
        con::waitms(static_cast<unsigned>(then - now));
        now = then;
    }
    // Whatever has not arrived (after a key, or bytes the file gained since
    // it was listed) goes in without pace: the grid ends as renderansi's.
    while (reading) next();
    con::_setcursortype(0);
    con::gotoxy(x, y);
    d.lastrow = in.row();
    return d;
}

}  // namespace murvex
