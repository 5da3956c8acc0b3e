/*
 * Draws pix640 into mode 12h a pixel per write through the graphics controller; drawrow640's
 * colour bytes take write mode 2, the mode scrollup640 leaves set.
 */
#include "murvex/vga640/screen640.h"

#include "console/console.h"
#include "murvex/vga640/raster640.h"

namespace murvex {

namespace {

constexpr unsigned gcindex = 0x3CE, gcdata = 0x3CF;
constexpr uint8_t gcmode = 5, gcbitmask = 8;

constexpr uint32_t linebytes = 80;  // bytes of one plane per screen line
constexpr uint32_t leftbyte = 25;   // first byte column of the centred raster
constexpr uint32_t rowbytes = 30;   // byte columns the raster covers
constexpr uint32_t rowlines = 5;

void setgc(uint8_t index, uint8_t value) {
    con::outportb(gcindex, index);
    con::outportb(gcdata, value);
}

}  // namespace

void scrollup640() {
    constexpr uint32_t from = rowlines * linebytes, moved = 38000;
    setgc(gcmode, 1);
    for (uint32_t i = 0; i < moved; ++i) {
        con::peekvga(from + i);
        // Write mode 1 stores the latches, so the 0 written is ignored.
        con::pokevga(i, 0);
    }
    setgc(gcmode, 2);
}

void drawrow640(uint32_t s, uint32_t k) {
    const uint8_t* src = pix640 + s * raster640rowbytes;
    for (uint32_t b = 0; b < 8; ++b) {
        // Pass b sets pixel b of each of the 30 bytes, raster pixel 8x + b; eight passes cover all
        // 240.
        setgc(gcbitmask, static_cast<uint8_t>(0x80 >> b));
        for (uint32_t j = 0; j < rowlines; ++j) {
            const uint32_t line = (rowlines * k + j) * linebytes + leftbyte;
            for (uint32_t x = 0; x < rowbytes; ++x) {
                con::peekvga(line + x);
                con::pokevga(line + x, src[j * raster640linebytes + 8 * x + b]);
            }
        }
    }
}

void redraw640(uint32_t toprow) {
    for (uint32_t k = 0; k < screen640rows; ++k) drawrow640(toprow + k, k);
}

}  // namespace murvex
