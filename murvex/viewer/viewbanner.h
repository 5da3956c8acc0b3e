// The one-line status banner every viewer shows while it loads.
#pragma once

namespace murvex {

// Clears the window in attr and writes word at column 3 of row 2 between two
// blinking dots, one blank column each side; the cursor is then at column 1
// of row 3 in attribute 2, where any message goes.
void viewbanner(int attr, const char* word);

}  // namespace murvex
