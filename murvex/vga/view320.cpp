// The VGA 320x200 view: each text cell drawn as 2x3 pixels, the raster
// centred in mode 13h (an 80-column one in pixel columns 80 to 239, up to
// 160 columns across the screen), moved and drawn through video memory at
// 0xA000 a byte a pixel; Up and Down move 2 text rows.
#include "console/console.h"
#include "murvex/vga/views.h"

namespace murvex {

namespace {

// While the picture loads, in red.
constexpr VgaBanner banner = {.attr = 4, .word = "Thinking!"};

uint8_t* pix = nullptr;

// Two pixels across, three lines down, after the rough shape of each character.
constexpr GroupPattern shapes[] = {
    // Short stroke in the left column of the lower two lines.
    {"BB FB FB", {controlglyphs, punctuation}},
    {"BB FF BB", {bars}},  // on the middle line
    {"BB BB BB", {space}},
    // Lower two lines.
    {"BB FF FF", {digitsandcapitals, lowerhalf, greekandmath}},
    {"BB BB FF", {lowercase}},  // bottom line
    // The three shades: 2, 3 and 4 of the 6 pixels in the foreground.
    {"FB BB BF", {lightshade}},
    {"FB BF FB", {mediumshade}},
    {"BF FF FB", {darkshade}},
    {"FB FB FB", {boxdrawing, lefthalf}},  // left column
    {"FF FF FF", {fullblock}},
    {"BF BF BF", {righthalf}},
    {"FF BB BB", {upperhalf}},
    {"BB FB BB", {middots, smallsquare}},  // one dot, left of centre
};

constexpr CellPatterns cells = buildpatterns(2, 3, shapes);

// Mode 13h.
constexpr uint32_t screenline = 320;
constexpr uint32_t screenlines = 200;

// 200 screen lines of 320 bytes: what a load clears below the line ends' rows
// and blanks below the last row, so that the view can scroll the last row up
// to the top of its screen. A raster wider than 160 columns needs more: a
// screen's lines of it.
constexpr uint32_t screenbytes = screenline * screenlines;

constexpr VgaRaster raster = {
    .cells = cells,
    .putcells = putpatternsof<cells>,
    .bytes = 450000,
    .columns = rastercolumns,
    .rows = 376,  // 375 is reached only by a wrap
    .lfstop = 374,
    .showbelow = screenbytes,
    .showlines = screenlines,
    // A text row per line end and one more, plus a screen; the whole raster
    // once the line ends reach its last row.
    .clear = {.wholefrom = 375, .rowsmore = 1, .bytesmore = screenbytes},
};
static_assert(fitsanywidth(raster));

constexpr uint32_t rowlines = cells.height;

constexpr uint32_t step = 2;  // text rows of Up and Down

bool up320(uint32_t& toprow) {
    // From row 1 Up refuses: only PgUp and Home reach 0 from there.
    if (toprow < step) return false;
    toprow -= step;
    return true;
}

bool down320(uint32_t lastrow, uint32_t& toprow) {
    // The last rows may come up to the top with black below them.
    if (toprow + step > lastrow) return false;
    toprow += step;
    return true;
}

// The last screenful, redrawn at once: it replaces whatever an interrupted
// scroll-in left, and a complete one left the same.
constexpr VgaScroll scroll = {
    .startback = 65,
    .redrawfirst = true,
    .page = 65,
    .up = up320,
    .down = down320,
};

// The whole screen up one text row with one ascending byte move to the end of
// the window: the bottom lines receive the zero bytes that follow the picture.
void scrollup320() {
    constexpr uint32_t from = rowlines * screenline;
    for (uint32_t i = 0; i + from < 0x10000; ++i) con::pokevga(i, con::peekvga(i + from));
}

// Raster row row on screen lines line to line + 2.
void drawrow320(const Placement& s, uint32_t row, uint32_t line) {
    const uint8_t* src = s.pix + row * s.rowbytes;
    for (uint32_t j = 0; j < rowlines; ++j)
        for (uint32_t m = 0; m < s.across; ++m)
            con::pokevga((line + j) * screenline + s.left + m, src[j * s.linebytes + m]);
}

// Every line from the top down: 200 pixel lines of the raster from toprow's
// first on, which its showlines keep inside it.
void redraw320(const Placement& s, uint32_t toprow) {
    const uint8_t* src = s.pix + toprow * s.rowbytes;
    for (uint32_t k = 0; k < screenlines; ++k, src += s.linebytes)
        for (uint32_t m = 0; m < s.across; ++m) con::pokevga(k * screenline + s.left + m, src[m]);
}

constexpr VgaScreen screen = {
    .videomode = 0x13,
    .pixels = screenline,
    // Whole text rows: 66 of three pixel lines, and two lines of a 67th.
    .rows = 66,
    .scrollup = scrollup320,
    .drawrow = drawrow320,
    .newrowat = 195,  // the screen line: each new row stands above two black lines
    .redraw = redraw320,
};

}  // namespace

constexpr VgaView vga320 = {banner, &pix, raster, screen, scroll};

}  // namespace murvex
