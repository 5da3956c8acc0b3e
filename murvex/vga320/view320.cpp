#include "murvex/vga320/view320.h"

#include <cstring>

#include "console/console.h"
#include "murvex/globals.h"
#include "murvex/vga320/keys320.h"
#include "murvex/vga320/raster320.h"
#include "murvex/vga320/screen320.h"
#include "murvex/viewbanner.h"
#include "murvex/viewexit.h"

namespace {

constexpr uint32_t screenrows = 66;  // whole text rows on the screen
constexpr uint32_t newrowline = 195;  // where the scroll-in draws each new row

// Each row comes in at the bottom and pushes the others up, as fast as the
// card goes. A key only stops it: it is read and thrown away.
void scrollin320(uint32_t lastrow) {
    for (uint32_t n = 0; n <= lastrow; ++n) {
        scrollup320();
        drawrow320(n, newrowline);
        if (con::kbhit()) {
            con::getch();
            return;
        }
    }
}

}  // namespace

int view320() {
    if (filetab[0][0] == 0) return 0;
    char name[13];
    std::memcpy(name, filetab[cur], sizeof name);
    viewbanner(4, "Thinking!");

    con::ffblk found;
    if (con::dirfirst(name, &found, con::attr_normal) != 0) {
        exitprotocol(nullptr);
        return 0;
    }
    pix320 = static_cast<uint8_t*>(con::farmalloc(pix320bytes));
    if (!pix320) {
        con::cprintf("Memory allocation request failed, dude. About 500k required\r\n");
        con::getch();
        exitprotocol(nullptr);
        return 0;
    }
    const uint32_t lastrow = rasterize320(name);

    con::setvideomode(0x13);
    scrollin320(lastrow);
    // A picture taller than the screen is shown from its last screenful, which
    // replaces what an interrupted scroll-in left.
    uint32_t toprow = lastrow > screenrows ? lastrow - (screenrows - 1) : 0;
    bool redraw = true;
    for (;;) {
        if (redraw && lastrow > screenrows) redraw320(toprow);
        redraw = false;
        const int key = con::getch();
        if (key == 27 || key == 13) break;
        if (key != 0) continue;
        const int scan = con::getch();
        if (lastrow != 0) redraw = scrollkey320(scan, lastrow, toprow);
    }
    exitgraphics(pix320);
    pix320 = nullptr;
    return 0;
}
