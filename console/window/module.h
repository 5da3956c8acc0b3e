// The window display as a module (console/os/module.h): the file the programs
// load when the window is asked for, and the one function it exports.
#pragma once

#include <string>

#include "console/pc/display.h"

namespace con {

inline constexpr char window_module_file[] = "vork_window.so";
inline constexpr char window_module_entry[] = "vork_window_open";

// Opens the window display; null when it cannot, with the message and the
// exit code the run ends with (as a RunEnd carries them). The caller
// owns the display.
using WindowModuleEntry = Display* (*)(std::string& why, int& exit_code);

}  // namespace con
