// How a run ends before its program returns: a setting, key script, start
// directory or display that makes no sense, the program's own con::exit, a
// key read past the end of its script. The one shape in which an end travels
// below the programs: thrown where it is found, caught once, where the run
// was started (con::run, or run_in_process for a run inside this process),
// which hands the display back, tells the message and returns the code.
#pragma once

#include <string>

#include "console/os/exitcodes.h"

namespace con {

struct RunEnd {
    // Told on standard error once the display is handed back: after the
    // program's name ("murvex: message"), or as it stands with `plain`.
    // Empty for an end with nothing to tell.
    std::string message;
    int exit_code = exit_bad_setting;
    bool plain = false;
};

}  // namespace con
