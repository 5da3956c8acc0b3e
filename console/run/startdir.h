// The directory a program is given on its command line. A Linux directory
// becomes the current one, as if the program had been started there; an
// archive is read into memory and its files become the PC's current
// directory, read-only. Either happens before the screen is touched.
#pragma once

#include <cstddef>
#include <string>

#include "console/run/runerror.h"

namespace con {

class Session;
struct Archive;

// Enters `path` for the session. Throws RunError.
void enter_start_dir(Session& s, const std::string& path);

// At the start of a program: enters `path`, or ends the program with the
// reason on standard error and exit code 2. What an archive left out is named
// on standard error when the program ends, after the terminal is handed back.
void start_in(Session& s, const std::string& path);

// One line for each file an archive left out: "PROGRAM: PATH: WHAT left out:
// WHY", every byte that could act on a terminal escaped (pc/printable.h).
// After the first `left_out_named`, one line says how many more: a hostile
// archive leaves out thousands, and a person reads the first few.
constexpr std::size_t left_out_named = 20;
std::string left_out_report(const char* program, const Archive& a);

}  // namespace con
