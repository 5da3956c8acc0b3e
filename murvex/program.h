// murvex as the console runs it: its DOS-style main and what it tells about
// itself (--help, --version, its commands and start options).
#pragma once

#include "console/run/program.h"

namespace murvex {

// The viewer's run: the menu until Esc, then the farewell. Returns 0.
int main();

extern const con::ProgramInfo program;

}  // namespace murvex
