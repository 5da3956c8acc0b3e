// A picture drawn in colours of its own (each pixel 0xRRGGBB) written as
// indexed colour when it uses no more than a palette holds: 256 colours or
// fewer pack to a quarter of the bytes a pixel or less, and read as a
// palette image everywhere. Only a picture of more keeps 24-bit colour.
#pragma once

#include <vector>

#include "console/monitor/png.h"
#include "console/monitor/render.h"

namespace con::pngdata {

// `first` and its bands, all in colours of their own, as the same pixels in
// indices of one palette (each frame's `dac`, in the order the colours are
// first met) into `indexed` and `indexed_bands`. False, and nothing to use,
// when they are not in colours of their own or use more than 256 colours.
bool index_colours(const Frame& first, const std::vector<PngBand>& bands, Frame& indexed,
                   std::vector<PngBand>& indexed_bands);

}  // namespace con::pngdata
