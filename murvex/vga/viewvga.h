// The two VGA views as one procedure over a plain table. Each view's table
// holds what sets it apart: its banner, raster, video mode and drawing, its
// screen size, its first screen and its own Up and Down rules. The rest
// (loading, scroll-in, PgUp, PgDn, Home, End, the way back) is said once, here.
#pragma once

#include <cstdint>

namespace murvex {

struct VgaView {
    // Loading, in text mode.
    int bannerattr;                           // colour of the cleared screen and the banner's word
    const char* bannerword;                   // what the banner says while the picture loads
    uint8_t** pix;                            // the view's raster, there from allocation to exit
    uint32_t pixbytes;                        // the raster's size, asked of far memory
    uint32_t (*rasterize)(const char* name);  // loads *pix; returns the last row

    // Drawing, in the view's video mode.
    int videomode;                               // BIOS mode set before the scroll-in
    void (*scrollup)();                          // the screen one text row up
    void (*drawrow)(uint32_t row, uint32_t at);  // a raster row on the screen at `at`
    uint32_t newrowat;                           // `at` of each row the scroll-in brings
    void (*redraw)(uint32_t toprow);             // the whole screen from raster row toprow

    // Scrolling.
    uint32_t screenrows;  // whole text rows on the screen; only a taller picture scrolls
    uint32_t startback;   // a taller picture's first top row is its last row less this
    bool redrawfirst;     // the first key is read on a redrawn screen, not the scroll-in's
    uint32_t page;        // rows PgUp and PgDn move; PgDn and End stop at the last row less this
    bool (*up)(uint32_t& toprow);                      // the view's own Up rule
    bool (*down)(uint32_t lastrow, uint32_t& toprow);  // and its own Down rule
};

// Shows the selected file in the view: banner, raster, mode set, scroll-in,
// then the scroll keys until Esc or Enter, and back to the menu screen in text
// mode. Returns 0. A file that cannot be opened ends the program.
int viewvga(const VgaView& v);

// Applies the extended key with this scan code to toprow for a picture whose
// last row is lastrow (above 0). Returns true when the screen is to be redrawn.
bool scrollkey(const VgaView& v, int scan, uint32_t lastrow, uint32_t& toprow);

}  // namespace murvex
