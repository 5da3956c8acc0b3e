// Snapshots: the machine's state written to files, for scripted runs and tests.
#pragma once

#include <string>

#include "console/machine.h"

namespace con {

// The page as 25 lines of 80 glyphs in UTF-8, each line ending in "\n".
std::string page_text(const Machine& m);

// Writes DIR/NAME.json and, in text mode, NAME.vram and NAME.txt. Returns false
// when a file could not be written.
bool write_snapshot(const std::string& dir, const std::string& name, const Machine& m);

}  // namespace con
