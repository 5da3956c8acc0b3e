// --cat's cut: a picture wider than the terminal would wrap each of its
// rows onto the next line and tear the picture apart, so its rows are cut
// at the terminal's width instead, as `less -S` shows long lines.
#pragma once

#include <cstdint>

#include "murvex/convert/converted.h"

namespace murvex {

// Cuts every row of `c` (its cells, their own colours and when each was
// written) to its first `width` columns; the columns cut, 0 when it fits.
uint32_t cutcolumns(Converted& c, uint32_t width);

// The width --cat cuts at: --width where given, else the terminal's when
// standard output is one (its COLUMNS where it gives no size); 0, none,
// for a pipe or a file, which get the whole picture.
uint32_t catwidth(const ConvertOptions& o);

}  // namespace murvex
