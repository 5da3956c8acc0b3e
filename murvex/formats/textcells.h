// Cells stored as text memory holds them, a whole row after another: the
// part of BIN, Artworx and the like that is the same for all.
#pragma once

#include <string_view>

#include "murvex/formats/picture.h"

namespace murvex {

// `data` as cells `width` a row, as many rows as it fills (the last one
// black past its end) into p's width, height and cells. False when there
// are no cells or more than murvex reads.
bool storedcells(std::string_view data, uint32_t width, Picture& p);

}  // namespace murvex
