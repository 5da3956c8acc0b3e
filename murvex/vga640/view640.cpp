#include "murvex/vga640/view640.h"

#include "murvex/vga640/keys640.h"
#include "murvex/vga640/raster640.h"
#include "murvex/vga640/screen640.h"

namespace murvex {

constexpr VgaView vga640 = {
    .bannerattr = 8,  // dark grey
    .bannerword = "<Insert Quarter>",
    .pix = &pix640,
    .pixbytes = pix640bytes,
    .rasterize = rasterize640,
    .videomode = 0x12,
    .scrollup = scrollup640,
    .drawrow = drawrow640,
    .newrowat = screen640rows - 1,  // the text row: each new row on the bottom one
    .redraw = redraw640,
    .screenrows = screen640rows,
    // One row above the top row the scroll-in leaves, and nothing redrawn: the
    // first key is read on the screen the scroll-in left, complete or not.
    .startback = screen640rows,
    .redrawfirst = false,
    .page = 95,
    .up = up640,
    .down = down640,
};

int view640() { return viewvga(vga640); }

}  // namespace murvex
