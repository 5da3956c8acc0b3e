// The graphics modes as a sixel image: the pixels scaled here, in the DAC's
// colours as near as sixel's whole percents go, encoded by libchafa in the
// sixel module (console/terminal/sixel_module.h), loaded when sixel is chosen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/pc/palette.h"
#include "console/terminal/fit.h"

namespace con {

// Whether sixel images can be made: loads the sixel module on the first call.
// False, with the reason in `why`, in a build without libchafa or where the
// module cannot be loaded.
bool sixel_available(std::string& why);
bool sixel_available();

// Appends the sixel image of `pixels` (indices into `dac`, fit.width x
// fit.height, as fit_image gives them, whole 6-pixel bands) at its own size,
// to be drawn at the cursor's cell. Appends nothing where sixel images cannot
// be made.
void encode_sixel(const std::vector<uint8_t>& pixels, const ScreenFit& fit, std::string& out,
                  const std::array<Rgb, 256>& dac = vga_palette);

}  // namespace con
