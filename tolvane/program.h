// tolvane as the console runs it: its DOS-style main and what it tells about
// itself (--help, --version).
#pragma once

#include "console/run/program.h"

namespace tolvane {

// The application's run: title, form, closing words. Returns the exit code.
int main();

extern const con::ProgramInfo program;

}  // namespace tolvane
