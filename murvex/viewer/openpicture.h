// Opening a picture file for one pass of a viewer, and closing it after.
#pragma once

#include "console/console.h"

namespace murvex {

// Opens the file for reading. When it cannot be opened, "File not found"
// goes to the screen, the real reason to standard error once the terminal is
// handed back, and the program ends with exit code 1.
con::File* openpicture(const char* name);

// Closes the file after a pass. A read that failed during the pass (the
// disk gave an error, or no answer within the console's deadline) ends the
// program the same way: the picture cannot be read.
void closepicture(con::File* f, const char* name);

}  // namespace murvex
