// Opening a picture file for one pass of a viewer.
#pragma once

#include "console/console.h"

namespace murvex {

// Opens the file for reading; when it cannot be opened, "File not found"
// goes to the screen and the program ends with exit code 1.
con::File* openpicture(const char* name);

}  // namespace murvex
