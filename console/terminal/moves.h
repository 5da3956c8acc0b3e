// Cursor moves for the terminal display: of the ways a terminal of the VT100
// line takes its cursor from one cell to another (absolute, relative, carriage
// return, line feed, backspace), the one that costs the fewest bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace con {

// The bytes of one move; short enough to build on the stack, so the page
// printed from a signal handler can use it too.
struct CursorMove {
    char s[24] = {};
    uint8_t n = 0;
    std::string_view view() const { return {s, n}; }
};

// The shortest move from (from_row, from_col) to (row, col), all 0-based;
// a position not known is -1 (a column alone may be unknown). Line feeds go
// down only between rows above the bottom margin, which the caller keeps at
// or below the lowest row it moves to.
CursorMove cursor_move(int from_row, int from_col, int row, int col);

}  // namespace con
