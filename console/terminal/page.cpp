/*
 * Turns a text page's bytes into terminal cells at one moment of the blink, reads the VGA's blink
 * toggle and DAC colours, and makes a page of black blanks.
 */
#include "console/terminal/page.h"

namespace con {

TermPage page_from_text(const uint8_t* textpage, bool blink_visible, bool ice) {
    TermPage p;
    for (int i = 0; i < screen_rows * screen_cols; ++i) {
        uint8_t ch = textpage[2 * i], a = textpage[2 * i + 1];
        if (ice) {
            p.cells[i] = term_cell(ch, a & 15, a >> 4);
            continue;
        }
        // A blinking cell in its hidden half becomes a blank, which shows only its background.
        if ((a & 0x80) && !blink_visible) ch = 32;
        p.cells[i] = term_cell(ch, a & 15, (a >> 4) & 7);
    }
    return p;
}

PageColours page_colours(const Vga& vga) {
    return PageColours{!vga.blink(), text_colours(vga.dac().colours())};
}

TermPage blank_page() {
    TermPage p;
    p.cells.fill(term_cell(32, 0, 0));
    return p;
}

}  // namespace con
