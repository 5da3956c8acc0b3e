// The text-mode viewer.
#pragma once

#include <cstdint>

#include "murvex/textview/textgrid.h"

namespace murvex {

// Shows the selected picture on the 80x25 text screen until Esc or Enter, then
// puts the menu screen back: ANSI by the interpreter, another format from its
// cells, at its width with 80 columns shown; a file that is no text picture
// as one line saying what it is. Ends the program when the file cannot be
// opened.
int viewtext();

// `bufsize`: the part of the cell grid blanked before rendering. Room for twice
// the file and a screen when it has escape sequences, else a row per line end
// and one more, at least a screen and at most the whole grid; in the viewer's
// grid unless another shape is given.
uint32_t picturearea(bool hasesc, uint32_t size, uint32_t lines,
                     const TextGridShape& shape = TextGridShape{});

}  // namespace murvex
