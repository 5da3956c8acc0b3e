// The graphics modes as images, for terminals that take the kitty graphics
// protocol or sixel. libchafa encodes them, from pixels scaled here and with
// its own preprocessing and dithering off, so that the image is the scaled
// screen pixel for pixel in the VGA's colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal_fit.h"
#include "console/terminal_frame.h"

namespace con {

// Whether this build can encode images (it was built with libchafa).
bool terminal_images_built();

// The kitty image is always number 7013, so a new frame replaces the last.
// Its commands are quiet: an answer from the terminal would arrive as typing.
// This one takes it away, and may be sent from a signal handler.
inline constexpr char kitty_image_delete[] = "\x1b_Ga=d,d=I,i=7013,q=2\x1b\\";

// Appends the protocol's sequence for `pixels` (colour indices, fit.width x
// fit.height, as fit_image gives them), to be drawn at the cursor's cell.
// kitty: an image of exactly fit.cols x fit.rows cells, the picture centred
// in it with black in the part of a cell left over, so the terminal never
// scales it. sixel: the picture at its own size. Appends nothing in a build
// without libchafa.
void encode_image(TermGraphics protocol, const std::vector<uint8_t>& pixels, const ScreenFit& fit,
                  const TermSize& t, std::string& out);

}  // namespace con
