/*
 * Names each format and turns a palette's DAC levels into 24-bit colours.
 */
#include "murvex/formats/picture.h"

#include <iterator>

namespace murvex {

namespace {

// Each format's name, in the order of Format.
constexpr const char* format_names[] = {"ANSI",        "BIN",        "XBin",    "Artworx ADF",
                                        "iCEDraw IDF", "TundraDraw", "PCBoard", "Avatar"};
static_assert(std::size(format_names) == static_cast<std::size_t>(Format::avatar) + 1);

}  // namespace

const char* formatname(Format f) {
    const auto i = static_cast<std::size_t>(f);
    // A value outside the enum's range reads "?".
    return i < std::size(format_names) ? format_names[i] : "?";
}

uint32_t daccolour(const uint8_t* rgb) {
    uint32_t c = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t v = rgb[i] & 63u;
        // v << 2 | v >> 4 spreads 0 to 63 over 0 to 255: 42 gives 170 (0xAA), and 63 gives 255.
        c = c << 8 | (v << 2 | v >> 4);
    }
    return c;
}

}  // namespace murvex
