#include "murvex/vga320/keys320.h"

namespace murvex {

namespace {

constexpr uint32_t step = 2;

}  // namespace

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

}  // namespace murvex
