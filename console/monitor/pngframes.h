// The later frames of an animated PNG: the rectangle each band changes
// against what shows before it, and that rectangle with the pixels left
// alone made one spare index, for a frame drawn over what was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/monitor/png.h"
#include "console/monitor/pnglines.h"

namespace con::pngdata {

// The smallest part of band `i` that differs from what shows before it, in
// the band's own lines; a band that changes nothing still needs a pixel of
// its own.
Rect changed_part(const Frame& first, const std::vector<PngBand>& bands, std::size_t i);

// An index no pixel of any frame uses and the depth can hold, to stand for
// "unchanged" in the later frames; -1 when every one is taken.
int spare_index(const Frame& first, const std::vector<PngBand>& bands, int depth);

// How many pixels of the part `r` of band `i` differ from what shows
// before it.
std::size_t changed_pixels(const Frame& first, const std::vector<PngBand>& bands, std::size_t i,
                           Rect r);

// The part `r` of band `i` with every pixel that shows the same before it
// made `clear`.
Frame changes_only(const Frame& first, const std::vector<PngBand>& bands, std::size_t i, Rect r,
                   uint8_t clear);

}  // namespace con::pngdata
