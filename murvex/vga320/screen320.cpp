/*
 * Copies pix320 onto the mode 13h screen, one byte a pixel, each raster line at screen byte line *
 * 320 + 80.
 */
#include "murvex/vga320/screen320.h"

#include "console/console.h"
#include "murvex/vga320/raster320.h"

namespace murvex {

namespace {

constexpr uint32_t linebytes = 320;  // one screen line of mode 13h
constexpr uint32_t left = 80;        // first pixel column of the centred raster
constexpr uint32_t screenlines = 200;

}  // namespace

void scrollup320() {
    constexpr uint32_t from = 3 * linebytes;
    // from is 960, so i runs to 64,575 and the move reaches the end of the 64K window.
    for (uint32_t i = 0; i + from < 0x10000; ++i) con::pokevga(i, con::peekvga(i + from));
}

void drawrow320(uint32_t s, uint32_t line) {
    const uint8_t* src = pix320 + s * raster320rowbytes;
    for (uint32_t j = 0; j < 3; ++j)
        for (uint32_t m = 0; m < raster320linebytes; ++m)
            con::pokevga((line + j) * linebytes + left + m, src[j * raster320linebytes + m]);
}

void redraw320(uint32_t toprow) {
    const uint8_t* src = pix320 + toprow * raster320rowbytes;
    // A row's lines lie back to back, so src steps 160 bytes a screen line across row boundaries.
    for (uint32_t k = 0; k < screenlines; ++k, src += raster320linebytes)
        for (uint32_t m = 0; m < raster320linebytes; ++m)
            con::pokevga(k * linebytes + left + m, src[m]);
}

}  // namespace murvex
