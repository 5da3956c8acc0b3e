#include "murvex/vga/viewvga.h"

#include "console/console.h"
#include "murvex/viewer/viewexit.h"
#include "murvex/viewer/viewstart.h"

namespace murvex {

namespace {

// Each row comes in at the bottom and pushes the others up, as fast as the
// card goes. A key only stops it: it is read and thrown away.
void scrollin(const VgaScreen& s, uint32_t lastrow) {
    for (uint32_t n = 0; n <= lastrow; ++n) {
        s.scrollup();
        s.drawrow(n, s.newrowat);
        if (con::kbhit()) {
            con::getch();
            return;
        }
    }
}

}  // namespace

int viewvga(const VgaView& v) {
    char name[13];
    con::ffblk found;
    if (!startview(v.banner.attr, v.banner.word, name, found)) return 0;
    uint8_t*& pix = *v.pix;
    pix = static_cast<uint8_t*>(con::farmalloc(v.raster.bytes));
    if (!pix) {
        refuse("Memory allocation request failed, dude. About 500k required\r\n");
        return 0;
    }
    const uint32_t lastrow = rasterize(v.raster, name, pix);

    con::setvideomode(v.screen.videomode);
    scrollin(v.screen, lastrow);
    // A picture of a screen or less stays as the scroll-in left it.
    const bool tall = lastrow > v.screen.rows;
    uint32_t toprow = tall ? lastrow - v.scroll.startback : 0;
    bool redraw = v.scroll.redrawfirst;
    for (;;) {
        if (redraw && tall) v.screen.redraw(toprow);
        redraw = false;
        const int key = con::getch();
        if (key == 27 || key == 13) break;
        if (key != 0) continue;
        const int scan = con::getch();
        if (lastrow != 0) redraw = scrollkey(v.scroll, scan, lastrow, toprow);
    }
    exitgraphics(pix);
    pix = nullptr;
    return 0;
}

}  // namespace murvex
