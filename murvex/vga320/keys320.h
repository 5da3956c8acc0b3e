// The scroll keys of the 320x200 view: a line step of 2 text rows and a page
// of 65 on a screen of 66 rows and two lines.
#pragma once

#include <cstdint>

// Applies the extended key with this scan code to toprow for a picture whose
// last row is lastrow (above 0). Returns true when the screen is to be redrawn.
bool scrollkey320(int scan, uint32_t lastrow, uint32_t& toprow);
