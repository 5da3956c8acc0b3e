#include "console/pc/dac.h"

#include <algorithm>

namespace con {

void Dac::reset() {
    colours_ = vga_palette;
    entry_ = 0;
    got_ = 0;
}

void Dac::select(uint8_t entry) {
    entry_ = entry;
    got_ = 0;  // a new entry starts again at its red
}

void Dac::data(uint8_t value) {
    values_[got_++] = value;
    if (got_ < 3) return;
    colours_[entry_] = Rgb{dac_level(values_[0]), dac_level(values_[1]), dac_level(values_[2])};
    ++entry_;  // 255 wraps to 0, as the card's 8-bit index does
    got_ = 0;
}

bool Dac::changed(int n) const {
    n = std::clamp(n, 0, 256);
    return !std::equal(colours_.begin(), colours_.begin() + n, vga_palette.begin());
}

}  // namespace con
