#include "murvex/formats/picture.h"

namespace murvex {

const char* formatname(Format f) {
    switch (f) {
    case Format::ansi:
        return "ANSI";
    case Format::bin:
        return "BIN";
    case Format::xbin:
        return "XBin";
    case Format::adf:
        return "Artworx ADF";
    case Format::idf:
        return "iCEDraw IDF";
    case Format::tundra:
        return "TundraDraw";
    case Format::pcboard:
        return "PCBoard";
    case Format::avatar:
        return "Avatar";
    }
    return "?";
}

uint32_t daccolour(const uint8_t* rgb) {
    uint32_t c = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t v = rgb[i] & 63u;
        c = c << 8 | (v << 2 | v >> 4);
    }
    return c;
}

}  // namespace murvex
