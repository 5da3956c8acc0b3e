// The terminal display: the machine's screen in the terminal the program was
// started from (/dev/tty), and the keys typed there.
#pragma once

#include <memory>

#include "console/pc/display.h"
#include "console/terminal/options.h"

namespace con {

// Throws RunEnd when the program has no terminal.
std::unique_ptr<Display> make_terminal_display(const TerminalOptions& options);

}  // namespace con
