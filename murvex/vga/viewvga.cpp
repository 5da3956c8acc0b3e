#include "murvex/vga/viewvga.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "murvex/viewer/palette.h"
#include "murvex/viewer/viewedfile.h"
#include "murvex/viewer/viewexit.h"
#include "murvex/viewer/viewstart.h"

namespace murvex {

namespace {

// Each row comes in at the bottom and pushes the others up, as fast as the
// card goes. A key only stops it: it is read and thrown away.
void scrollin(const VgaScreen& s, const Placement& p, uint32_t lastrow) {
    for (uint32_t n = 0; n <= lastrow; ++n) {
        s.scrollup();
        s.drawrow(p, n, s.newrowat);
        if (con::kbhit()) {
            con::getch();
            return;
        }
    }
}

}  // namespace

Placement placement(const VgaScreen& screen, const VgaRaster& r, const uint8_t* pix) {
    const auto cellwidth = static_cast<uint32_t>(r.cells.width);
    const uint32_t columns = std::min(r.columns, screen.pixels / cellwidth);
    const uint32_t across = columns * cellwidth;
    return {pix, r.linebytes(), r.rowbytes(), across, (screen.pixels - across) / 2};
}

int viewvga(const VgaView& v) {
    char name[13];
    con::ffblk found;
    if (!startview(v.banner.attr, v.banner.word, name, found)) return 0;
    // A picture of another format is read whole up to the raster's bytes.
    const ViewedFile file = readviewed(name, v.raster.bytes, viewreading());
    // One line under the banner; the file is never read as ANSI.
    if (refuseundrawn(file)) return 0;
    uint8_t*& pix = *v.pix;
    pix = static_cast<uint8_t*>(con::farmalloc(v.raster.bytes));
    if (!pix) {
        refuse("Memory allocation request failed, dude. About 500k required\r\n");
        return 0;
    }
    const bool cells = file.shown == Shown::cells;
    const VgaRaster raster = rasterwidth(v.raster, cells ? file.picture.width : file.columns);
    const uint32_t lastrow =
        cells ? drawpicture(raster, file.picture, pix) : rasterize(raster, name, pix, file.ice);
    const Placement shown = placement(v.screen, raster, pix);

    con::setvideomode(v.screen.videomode);
    // The picture's own colours in the DAC; the mode set on the way out puts
    // the VGA's back.
    if (cells) setpalette(file.picture.palette);
    scrollin(v.screen, shown, lastrow);
    // A picture of a screen or less stays as the scroll-in left it.
    const bool tall = lastrow > v.screen.rows;
    uint32_t toprow = tall ? lastrow - v.scroll.startback : 0;
    bool redraw = v.scroll.redrawfirst;
    for (;;) {
        if (redraw && tall) v.screen.redraw(shown, toprow);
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
