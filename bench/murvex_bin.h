// The murvex a whole-program benchmark runs: this build's, or another one
// named by VORK_BENCH_MURVEX (an older build, say), so both can be measured
// the same way.
#pragma once

#include <cstdlib>
#include <string>

#include "support/built.h"

inline std::string murvex() {
    const char* other = std::getenv("VORK_BENCH_MURVEX");
    return other && *other ? other : MURVEX_BIN;
}
