// The file table and the selection over it.
#pragma once

namespace murvex {

// Fills filetab from the current directory with the names that match mask;
// the selection goes back to the first entry, and unlisted counts the
// matching names past the table's end. Returns 0.
int scanfiles();

// Moves the selection for the arrow key with this scan code (Up, Down, Left,
// Right); any other scan code changes nothing.
void moveselection(int scan);

}  // namespace murvex
