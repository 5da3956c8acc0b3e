// The headless display: no device at all. Keys come only from a key script and
// time is virtual, so a whole run takes no real time.
#pragma once

#include <memory>

#include "console/pc/display.h"

namespace con {

std::unique_ptr<Display> make_headless_display();

}  // namespace con
