// Text cells as pictures drawn a band of lines at a time (pngbands.h), so a
// tall or wide picture is never held as a whole image: the cells as
// render_cells draws them, a few rows at a time, stretched with the look's
// aspect, with the blink's other phase over the rows it changes; and the
// thumbnail of their first screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/monitor/pngbands.h"
#include "console/pc/textlook.h"

namespace con {

// The cells' picture: `rows` rows of look.columns cells, blinking letters
// shown, and where blinking changes what a cell shows, the other phase as
// the second frame at the VGA's pace. `cells` and `look` must outlive it;
// look.cellcolours is empty or one pair a cell.
BandedPicture text_bands(const uint8_t* cells, uint32_t rows, const TextLook& look);

// The first screen of the cells (25 rows, or all when fewer), blinking
// letters shown, made `shrink` times smaller each way (shrink.h); never
// stretched nor animated.
BandedPicture thumbnail_bands(const uint8_t* cells, uint32_t rows, const TextLook& look,
                              int shrink);

// Lines a band of `p` takes to hold about `pixels` pixels: whole multiples
// of `row_lines` (a text row's), at least one.
int band_lines(const BandedPicture& p, int row_lines, std::size_t pixels);

}  // namespace con
