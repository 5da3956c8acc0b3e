// Up and Down in the 640x480 view: a line step of 5 text rows; Up goes on to
// the top, Down stops while the last row is still above the bottom line
// (PgUp, PgDn, Home and End are the shared ones).
#pragma once

#include <cstdint>

namespace murvex {

// Each applies its key to toprow for a picture whose last row is lastrow
// (above 0), and returns true when the screen is to be redrawn.
bool up640(uint32_t& toprow);
bool down640(uint32_t lastrow, uint32_t& toprow);

}  // namespace murvex
