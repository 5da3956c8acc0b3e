// Text cells of any height as lines for a terminal that will show them later:
// output that goes to a pipe or a file, such as a picture printed for a login
// banner. Each row in the terminal display's colours and glyphs, ending in a
// colour reset and a newline; nothing else but colour sequences, so it needs
// no terminal while it is made and sends no queries, and no byte of the cells
// ever reaches the terminal as a control code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/pc/textlook.h"
#include "console/terminal/frame.h"

namespace con {

// Appends rows 0 to rows - 1 of `cells` (look.columns a row, character and
// attribute as in text video memory) to out. Black blank cells at the end of
// a row and blank rows at the foot are left out, as the terminal's own empty
// space; blinking cells get the terminal's blink, or with look.ice the bright
// background the bit then selects. The look's font and spacing are the
// terminal's own business.
// With `marks`, for each cell (look.columns a row, `rows` rows) how long
// `out` is once that cell and every one before it are in: a row's last cell
// brings its reset and newline, a cell left out brings nothing.
void encode_lines(const uint8_t* cells, uint32_t rows, const TermCaps& caps, std::string& out,
                  const TextLook& look = {}, std::vector<std::size_t>* marks = nullptr);

// The lines sent at a modem's pace: the bytes of `out` up to `end` may leave
// `at_us` microseconds after the picture's first byte set off.
struct LinePart {
    uint64_t at_us;
    std::size_t end;
};
// The parts, in order, for the marks encode_lines gave, `arrived[i]` being
// how many of the picture's bytes had come when cell i was last written (0
// for never), at `baud` bits a second and ten bits a byte. A cell leaves once
// it and every cell before it are final, so a cell written again later holds
// back the rest: what leaves is never changed afterwards. Bytes after the
// last mark are the caller's to send at the end.
std::vector<LinePart> paced_parts(const std::vector<std::size_t>& marks, const uint32_t* arrived,
                                  unsigned baud);

}  // namespace con
