// Snapshots: the machine's state written to files, for scripted runs and tests.
#pragma once

#include <string>

#include "console/pc/machine.h"

namespace con {

// The page as 25 lines of 80 glyphs in UTF-8, each line ending in "\n".
std::string page_text(const Machine& m);

// The graphics screen as a binary PGM (P5, maxval 15) of colour indices, or
// nothing in text mode.
std::string screen_pgm(const Machine& m);

// Writes DIR/NAME.json and, in text mode, NAME.vram and NAME.txt, in the
// graphics modes NAME.pgm; NAME.png as well when the font was built, in the
// DAC's colours. The JSON holds "blink": false when the program turned the
// blink off, and "dac": the sixteen text colours' red, green and blue, 48
// values of 0-63, when it changed any of them. Returns
// false, with errno, at the first file that could not be written.
bool write_snapshot(const std::string& dir, const std::string& name, const Machine& m);

}  // namespace con
