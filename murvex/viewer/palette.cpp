#include "murvex/viewer/palette.h"

#include "console/console.h"

namespace murvex {

namespace {

constexpr unsigned dacwrite = 0x3C8, dacdata = 0x3C9;
constexpr std::size_t textcolours = 16;

}  // namespace

void setpalette(const std::vector<uint32_t>& colours) {
    if (colours.size() < textcolours) return;
    con::outportb(dacwrite, 0);
    // The entry steps on by itself after its blue.
    for (std::size_t i = 0; i < textcolours; ++i)
        for (int shift : {16, 8, 0})
            con::outportb(dacdata, static_cast<uint8_t>((colours[i] >> shift & 0xFF) >> 2));
}

}  // namespace murvex
