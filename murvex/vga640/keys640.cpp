#include "murvex/vga640/keys640.h"

#include "murvex/vga640/screen640.h"

namespace murvex {

namespace {

constexpr uint32_t step = 5;

}  // namespace

bool up640(uint32_t& toprow) {
    toprow = toprow >= step ? toprow - step : 0;
    return true;
}

bool down640(uint32_t lastrow, uint32_t& toprow) {
    // Down stops a row short of PgDn and End: the last row never reaches the
    // bottom line this way.
    if (toprow + step + screen640rows > lastrow) return false;
    toprow += step;
    return true;
}

}  // namespace murvex
