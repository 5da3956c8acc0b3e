// The VGA 640x480 view: each text cell drawn as 3x5 pixels, the raster
// centred in mode 12h (an 80-column one in pixel columns 200 to 439, byte
// columns 25 to 54; up to 213 columns across the screen), moved and drawn
// through the graphics controller and its latches; Up and Down move 5 text
// rows.
#include "console/console.h"
#include "murvex/vga/views.h"

namespace murvex {

namespace {

// While the picture loads, in dark grey.
constexpr VgaBanner banner = {.attr = 8, .word = "<Insert Quarter>"};

uint8_t* pix = nullptr;

// Three pixels across, five lines down, after the rough shape of each character.
constexpr GroupPattern shapes[] = {
    {"BBB BBB FFB FFB FFB", {controlglyphs}},  // small block in the lower left
    {"BBB BBB FFF BBB BBB", {bars}},           // across the middle
    {"BBB BBB BBB BBB BBB", {space}},
    {"BBB BBB FFF FFF FFF", {punctuation, lowercase, lowerhalf}},  // lower three lines
    {"BBB FFF FFF FFF FFF", {digitsandcapitals, greekandmath}},    // lower four lines
    // The three shades; the medium one is a checkerboard.
    {"BFB BBB FBF BBB BFB", {lightshade}},
    {"BFB FBF BFB FBF BFB", {mediumshade}},
    {"FBF FFF BFB FFF FBF", {darkshade}},
    {"BFB BFB BFB BFB BFB", {boxdrawing}},  // vertical bar in the middle column
    {"FFF FFF FFF FFF FFF", {fullblock}},
    {"FBB FBB FBB FBB FBB", {lefthalf}},     // one column
    {"BFF BFF BFF BFF BFF", {righthalf}},    // two columns
    {"FFF FFF BBB BBB BBB", {upperhalf}},    // two lines
    {"BBB BBB BFB BBB BBB", {middots}},      // centre dot
    {"BBB FFB FFB FFB BBB", {smallsquare}},  // left of centre
};

constexpr CellPatterns cells = buildpatterns(3, 5, shapes);

constexpr uint32_t rowlines = cells.height;

constexpr VgaRaster raster = {
    .cells = cells,
    .putcells = putpatternsof<cells>,
    .bytes = 450000,
    .columns = rastercolumns,
    .rows = 375,
    .lfstop = 374,
    // A text row: the view never shows a row below the last one.
    .showbelow = 1200,
    .showlines = rowlines,
    // The text rows of the line ends and 33 more, up to the whole raster.
    .clear = {.wholefrom = 342, .rowsmore = 33, .bytesmore = 0},
};
static_assert(fitsanywidth(raster));

// Text rows on the screen: 96 of five pixel lines.
constexpr uint32_t screenrows = 96;

constexpr uint32_t step = 5;  // text rows of Up and Down

// Up goes on to the top.
bool up640(uint32_t& toprow) {
    toprow = toprow >= step ? toprow - step : 0;
    return true;
}

bool down640(uint32_t lastrow, uint32_t& toprow) {
    // Down stops a row short of PgDn and End: the last row never reaches the
    // bottom line this way.
    if (toprow + step + screenrows > lastrow) return false;
    toprow += step;
    return true;
}

constexpr VgaScroll scroll = {
    .startback = screenrows,  // one row above the top row the scroll-in leaves
    // Nothing redrawn: the first key is read on the screen the scroll-in
    // left, complete or not.
    .redrawfirst = false,
    .page = 95,
    .up = up640,
    .down = down640,
};

// Mode 12h: each screen line 80 bytes of a plane, a bit a pixel, written
// through the graphics controller.
constexpr unsigned gcindex = 0x3CE, gcdata = 0x3CF;
constexpr uint8_t gcmode = 5, gcbitmask = 8;
constexpr uint32_t screenline = 80;

void setgc(uint8_t index, uint8_t value) {
    con::outportb(gcindex, index);
    con::outportb(gcdata, value);
}

// The whole screen up one text row in write mode 1, one latched read and
// write per byte for all four planes at once, leaving the controller in write
// mode 2. The bottom row keeps its old pixels.
void scrollup640() {
    constexpr uint32_t from = rowlines * screenline, moved = 38000;
    setgc(gcmode, 1);
    for (uint32_t i = 0; i < moved; ++i) {
        con::peekvga(from + i);
        con::pokevga(i, 0);
    }
    setgc(gcmode, 2);
}

// Raster row row on screen text row k (lines 5k to 5k + 4), one pixel per
// write in write mode 2: the bit mask picks the pixel, the latches keep the
// others. Pixel b of byte column x is shown where 8x + b falls within the
// raster's place; at the edges of a raster that starts or ends within a
// byte, the byte's other pixels stay as they were.
void drawrow640(const Placement& s, uint32_t row, uint32_t k) {
    const uint8_t* src = s.pix + row * s.rowbytes;
    const uint32_t end = s.left + s.across;
    for (uint32_t b = 0; b < 8; ++b) {
        const uint32_t from = s.left > b ? (s.left - b + 7) / 8 : 0;
        const uint32_t to = end > b ? (end - b + 7) / 8 : 0;
        setgc(gcbitmask, static_cast<uint8_t>(0x80 >> b));
        for (uint32_t j = 0; j < rowlines; ++j) {
            const uint32_t line = (rowlines * k + j) * screenline;
            for (uint32_t x = from; x < to; ++x) {
                con::peekvga(line + x);
                con::pokevga(line + x, src[j * s.linebytes + 8 * x + b - s.left]);
            }
        }
    }
}

// The 96 rows drawn from the top down.
void redraw640(const Placement& s, uint32_t toprow) {
    for (uint32_t k = 0; k < screenrows; ++k) drawrow640(s, toprow + k, k);
}

constexpr VgaScreen screen = {
    .videomode = 0x12,
    .pixels = 640,
    .rows = screenrows,
    .scrollup = scrollup640,
    .drawrow = drawrow640,
    .newrowat = screenrows - 1,  // the text row: each new row on the bottom one
    .redraw = redraw640,
};

}  // namespace

constexpr VgaView vga640 = {banner, &pix, raster, screen, scroll};

}  // namespace murvex
