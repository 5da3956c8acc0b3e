#include "murvex/vga320/view320.h"

#include "murvex/vga320/keys320.h"
#include "murvex/vga320/raster320.h"
#include "murvex/vga320/screen320.h"

namespace murvex {

constexpr VgaView vga320 = {
    .bannerattr = 4,  // red
    .bannerword = "Thinking!",
    .pix = &pix320,
    .pixbytes = pix320bytes,
    .rasterize = rasterize320,
    .videomode = 0x13,
    .scrollup = scrollup320,
    .drawrow = drawrow320,
    .newrowat = 195,  // the screen line: each new row stands above two black lines
    .redraw = redraw320,
    .screenrows = screen320rows,
    // The last screenful, redrawn at once: it replaces whatever an interrupted
    // scroll-in left, and a complete one left the same.
    .startback = 65,
    .redrawfirst = true,
    .page = 65,
    .up = up320,
    .down = down320,
};

int view320() { return viewvga(vga320); }

}  // namespace murvex
