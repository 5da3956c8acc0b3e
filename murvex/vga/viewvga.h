// The two VGA views as one procedure over a plain table. Each view's table
// holds what sets it apart: its banner, raster, video mode and drawing, its
// screen size, its first screen and its own Up and Down rules. The rest
// (loading, scroll-in, PgUp, PgDn, Home, End, the way back) is said once, here.
#pragma once

#include <cstdint>

#include "murvex/vga/raster.h"

namespace murvex {

// While the picture loads, in text mode.
struct VgaBanner {
    int attr;          // colour of the cleared screen and the banner's word
    const char* word;  // what the banner says
};

// A loaded raster as the screen shows it: the pixels of each line that it
// has room for, centred.
struct Placement {
    const uint8_t* pix;
    uint32_t linebytes, rowbytes;  // the raster's
    uint32_t across;               // pixels of each line shown, from the line's first
    uint32_t left;                 // the screen's pixel column of the first
};

// The view's screen, in its video mode.
struct VgaScreen {
    int videomode;       // BIOS mode set before the scroll-in
    uint32_t pixels;     // across the screen: room for pixels / cell width columns
    uint32_t rows;       // whole text rows; only a taller picture scrolls
    void (*scrollup)();  // the screen one text row up
    // A raster row on the screen at `at`.
    void (*drawrow)(const Placement& s, uint32_t row, uint32_t at);
    uint32_t newrowat;                                    // `at` of each row the scroll-in brings
    void (*redraw)(const Placement& s, uint32_t toprow);  // the whole screen from raster row toprow
};

// Where a taller picture starts and how the keys move it.
struct VgaScroll {
    uint32_t startback;  // a taller picture's first top row is its last row less this
    bool redrawfirst;    // the first key is read on a redrawn screen, not the scroll-in's
    uint32_t page;       // rows PgUp and PgDn move; PgDn and End stop at the last row less this
    bool (*up)(uint32_t& toprow);                      // the view's own Up rule
    bool (*down)(uint32_t lastrow, uint32_t& toprow);  // and its own Down rule
};

struct VgaView {
    VgaBanner banner;
    uint8_t** pix;  // the view's raster, there from allocation to exit
    VgaRaster raster;
    VgaScreen screen;
    VgaScroll scroll;
};

// Shows the selected file in the view: banner, raster, mode set, scroll-in,
// then the scroll keys until Esc or Enter, and back to the menu screen in text
// mode. Returns 0. A file that cannot be opened ends the program.
int viewvga(const VgaView& v);

// Where the view's screen shows the raster `r` loaded at `pix`: the columns
// it has room for, the rest cut, centred.
Placement placement(const VgaScreen& screen, const VgaRaster& r, const uint8_t* pix);

// Applies the extended key with this scan code to toprow for a picture whose
// last row is lastrow (above 0). Returns true when the screen is to be redrawn.
bool scrollkey(const VgaScroll& s, int scan, uint32_t lastrow, uint32_t& toprow);

}  // namespace murvex
