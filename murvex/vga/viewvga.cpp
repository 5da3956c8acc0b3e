#include "murvex/vga/viewvga.h"

#include "console/console.h"
#include "murvex/viewexit.h"
#include "murvex/viewstart.h"

namespace murvex {

namespace {

// Each row comes in at the bottom and pushes the others up, as fast as the
// card goes. A key only stops it: it is read and thrown away.
void scrollin(const VgaView& v, uint32_t lastrow) {
    for (uint32_t n = 0; n <= lastrow; ++n) {
        v.scrollup();
        v.drawrow(n, v.newrowat);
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
    if (!startview(v.bannerattr, v.bannerword, name, found)) return 0;
    uint8_t*& pix = *v.pix;
    pix = static_cast<uint8_t*>(con::farmalloc(v.pixbytes));
    if (!pix) {
        refuse("Memory allocation request failed, dude. About 500k required\r\n");
        return 0;
    }
    const uint32_t lastrow = v.rasterize(name);

    con::setvideomode(v.videomode);
    scrollin(v, lastrow);
    // A picture of a screen or less stays as the scroll-in left it.
    const bool tall = lastrow > v.screenrows;
    uint32_t toprow = tall ? lastrow - v.startback : 0;
    bool redraw = v.redrawfirst;
    for (;;) {
        if (redraw && tall) v.redraw(toprow);
        redraw = false;
        const int key = con::getch();
        if (key == 27 || key == 13) break;
        if (key != 0) continue;
        const int scan = con::getch();
        if (lastrow != 0) redraw = scrollkey(v, scan, lastrow, toprow);
    }
    exitgraphics(pix);
    pix = nullptr;
    return 0;
}

}  // namespace murvex
