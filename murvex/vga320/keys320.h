// Up and Down in the 320x200 view: a line step of 2 text rows, and neither
// goes all the way to its end (PgUp, PgDn, Home and End are the shared ones).
#pragma once

#include <cstdint>

namespace murvex {

// Each applies its key to toprow for a picture whose last row is lastrow
// (above 0), and returns true when the screen is to be redrawn.
bool up320(uint32_t& toprow);
bool down320(uint32_t lastrow, uint32_t& toprow);

}  // namespace murvex
