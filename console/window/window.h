// The window display: the VGA's picture pixel for pixel in an SDL2 window.
#pragma once

#include <memory>

#include "console/pc/display.h"

namespace con {

// Throws RunEnd without a display server. Closing the window ends the
// run with exit code 130, as Ctrl-C does.
std::unique_ptr<Display> make_window_display();

}  // namespace con
