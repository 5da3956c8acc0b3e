// Text cells of any height as lines for a terminal that will show them later:
// output that goes to a pipe or a file, such as a picture printed for a login
// banner. Each row in the terminal display's colours and glyphs, ending in a
// colour reset and a newline; nothing else but colour sequences, so it needs
// no terminal while it is made and sends no queries, and no byte of the cells
// ever reaches the terminal as a control code.
#pragma once

#include <cstdint>
#include <string>

#include "console/pc/textlook.h"
#include "console/terminal/frame.h"

namespace con {

// Appends rows 0 to rows - 1 of `cells` (look.columns a row, character and
// attribute as in text video memory) to out. Black blank cells at the end of
// a row and blank rows at the foot are left out, as the terminal's own empty
// space; blinking cells get the terminal's blink, or with look.ice the bright
// background the bit then selects. The look's font and spacing are the
// terminal's own business.
void encode_lines(const uint8_t* cells, uint32_t rows, const TermCaps& caps, std::string& out,
                  const TextLook& look = {});

}  // namespace con
