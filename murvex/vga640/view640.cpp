#include "murvex/vga640/view640.h"

#include <cstring>

#include "console/console.h"
#include "murvex/globals.h"
#include "murvex/vga640/keys640.h"
#include "murvex/vga640/raster640.h"
#include "murvex/vga640/screen640.h"
#include "murvex/viewbanner.h"
#include "murvex/viewexit.h"

namespace {

constexpr uint32_t screenrows = 96;
constexpr uint32_t bottomrow = 95;

// Each row comes in at the bottom and pushes the others up, as fast as the
// card goes. A key only stops it: it is read and thrown away.
void scrollin640(uint32_t lastrow) {
    for (uint32_t n = 0; n <= lastrow; ++n) {
        scrollup640();
        drawrow640(n, bottomrow);
        if (con::kbhit()) {
            con::getch();
            return;
        }
    }
}

}  // namespace

int view640() {
    if (filetab[0][0] == 0) return 0;
    char name[13];
    std::memcpy(name, filetab[cur], sizeof name);
    viewbanner(8, "<Insert Quarter>");

    con::ffblk found;
    if (con::dirfirst(name, &found, con::attr_normal) != 0) {
        exitprotocol(nullptr);
        return 0;
    }
    pix640 = static_cast<uint8_t*>(con::farmalloc(pix640bytes));
    if (!pix640) {
        con::cprintf("Memory allocation request failed, dude. About 500k required\r\n");
        con::getch();
        exitprotocol(nullptr);
        return 0;
    }
    const uint32_t lastrow = rasterize640(name);

    con::setvideomode(0x12);
    scrollin640(lastrow);
    uint32_t toprow = lastrow > screenrows ? lastrow - screenrows : 0;
    // The first key is read on the screen the scroll-in left, complete or not.
    bool redraw = false;
    for (;;) {
        if (redraw && lastrow > screenrows) redraw640(toprow);
        redraw = false;
        const int key = con::getch();
        if (key == 27 || key == 13) break;
        if (key != 0) continue;
        const int scan = con::getch();
        if (lastrow != 0) redraw = scrollkey640(scan, lastrow, toprow);
    }
    exitgraphics(pix640);
    pix640 = nullptr;
    return 0;
}
