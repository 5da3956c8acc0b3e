// The picture a terminal should show, cell by cell, and what it shows now:
// the cells as the terminal display compares and sends them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "console/pc/palette.h"
#include "console/pc/screen.h"
#include "console/pc/vga.h"

namespace con {

// A cell as the terminal shows it: glyph byte, foreground 0-15, background 0-15.
// A blank glyph shows no foreground, so blanks keep foreground 0 and glyph 32:
// two blanks of one background are the same cell and cost nothing to keep.
using TermCell = uint16_t;

constexpr bool glyph_blank(uint8_t g) { return g == 0 || g == 32 || g == 255; }
constexpr TermCell term_cell(uint8_t glyph, int fg, int bg) {
    if (glyph_blank(glyph)) return static_cast<TermCell>(32 | (bg & 15) << 12);
    return static_cast<TermCell>(glyph | (fg & 15) << 8 | (bg & 15) << 12);
}
constexpr uint8_t cell_glyph(TermCell c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr int cell_fg(TermCell c) { return (c >> 8) & 15; }
constexpr int cell_bg(TermCell c) { return (c >> 12) & 15; }

// The picture the terminal should show: the 80x25 cells, the cursor, and
// the colours the cells' sixteen colour numbers stand for (the DAC's).
struct TermPage {
    std::array<TermCell, screen_cols * screen_rows> cells{};
    bool cursor_on = false;
    int cursor_col = 0, cursor_row = 0;  // 0-based
    TextColours colours = vga_text_colours;
};

// A text page (character and attribute bytes, as at segment 0xB800) as it looks
// at one moment: a blinking cell shows its glyph only in the visible half of the
// blink, and the background colour in the other. With `ice` (the VGA's blink
// toggle off) nothing blinks and bit 7 makes the background bright.
TermPage page_from_text(const uint8_t* textpage, bool blink_visible, bool ice = false);
// A page of black blanks.
TermPage blank_page();

// How a text page's attributes turn into colours: bit 7 a bright background
// (the VGA's blink toggle off) or blinking, and the sixteen colours the DAC
// holds.
struct PageColours {
    bool ice = false;
    TextColours colours = vga_text_colours;
};
PageColours page_colours(const Vga& vga);

// What the terminal shows now, as far as the display knows.
struct TermScreen {
    TermPage page;
    std::bitset<screen_rows> known;  // rows whose cells are those of page
    bool clear = false;              // contents and modes unknown: start afresh

    // A terminal whose contents are unknown (first frame, resize, resume).
    static TermScreen unknown() {
        TermScreen s;
        s.clear = true;
        return s;
    }
    // A terminal that shows exactly `p`.
    static TermScreen showing(const TermPage& p) {
        TermScreen s;
        s.page = p;
        s.known.set();
        return s;
    }
};

}  // namespace con
