// The graphics modes as a sixel image, encoded by libchafa from pixels scaled
// here, with its own preprocessing and dithering off: the scaled screen pixel
// for pixel, in the VGA's colours as near as sixel's whole percents go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal/fit.h"

namespace con {

// Whether this build can encode sixel images (it was built with libchafa).
bool sixel_built();

// Appends the sixel image of `pixels` (colour indices, fit.width x
// fit.height, as fit_image gives them, whole 6-pixel bands) at its own size,
// to be drawn at the cursor's cell. Appends nothing in a build without
// libchafa.
void encode_sixel(const std::vector<uint8_t>& pixels, const ScreenFit& fit, std::string& out);

}  // namespace con
