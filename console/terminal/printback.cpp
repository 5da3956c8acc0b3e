// The page printed back on the main screen at the end, in its colours.
#include "console/terminal/cellwriter.h"
#include "console/terminal/frame.h"

namespace con {

void encode_printback(const uint8_t* textpage, const TermCaps& caps, std::string& out,
                      const PageColours& look) {
    const uint8_t background = look.ice ? 0xF0 : 0x70;
    auto shows = [&](int i) {  // a cell that is more than black empty space
        return !glyph_blank(textpage[2 * i]) || (textpage[2 * i + 1] & background) != 0;
    };
    // Made here, on the stack: this may run in a signal handler.
    ColourParams room;
    const ColourParams& params = colour_params(caps.colours, look.colours, room);
    int last_row = -1;
    for (int i = 0; i < screen_rows * screen_cols; ++i)
        if (shows(i)) last_row = i / screen_cols;

    // Appends stop where the reserved capacity ends: never a reallocation.
    const std::size_t limit = out.capacity();
    for (int r = 0; r <= last_row; ++r) {
        int last = -1;
        for (int c = 0; c < screen_cols; ++c)
            if (shows(r * screen_cols + c)) last = c;
        if (out.size() + 200 + static_cast<std::size_t>(last + 1) * 60 > limit) return;
        CellWriter w(caps, params, out);
        out += '\r';
        w.place(0, 0);
        for (int c = 0; c <= last; ++c) {
            const uint8_t ch = textpage[2 * (r * screen_cols + c)],
                          a = textpage[2 * (r * screen_cols + c) + 1];
            const TermCell cell = term_cell(ch, a & 15, (a & background) >> 4);
            w.move(0, c);
            w.put(cell, glyph_blank(ch) || look.ice ? -1 : (a >> 7));
        }
        if (last >= 0) out += "\x1b[m";
        out += "\r\n";
    }
}

}  // namespace con
