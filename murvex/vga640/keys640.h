// The scroll keys of the 640x480 view: a line step of 5 text rows and a page
// of 95 on a screen of 96 rows.
#pragma once

#include <cstdint>

// Applies the extended key with this scan code to toprow for a picture whose
// last row is lastrow (above 0). Returns true when the screen is to be redrawn.
bool scrollkey640(int scan, uint32_t lastrow, uint32_t& toprow);
