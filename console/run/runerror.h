// Why a run cannot start: a setting or key script that makes no sense. The
// run layer's one error; its message names what was wrong, with anything
// quoted from outside made printable.
#pragma once

#include <string>

#include "console/os/exitcodes.h"

namespace con {

struct RunError {
    std::string message;
    int exit_code = exit_bad_setting;
};

}  // namespace con
