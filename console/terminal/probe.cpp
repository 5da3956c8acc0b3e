#include "console/terminal/probe.h"

#include "console/terminal/glyphs.h"

namespace con {

namespace {

// Rows 2 to 4, never 1: a report from row 1 would read as F3 with modifiers.
constexpr int repeat_row = 2, glyph_row = 3, repeat_glyph_row = 4;
// A glyph, then REP for three more: a terminal that repeats it reports the
// column four of them take.
constexpr int repeats = 3;
// Some terminals (tmux) repeat ASCII only: a glyph outside it is asked about
// on its own, once its width is known.
constexpr uint8_t box_line = 0xC4;

void ask_repeat(std::string& s, int row, std::string_view glyph) {
    s += "\x1b[";
    s += static_cast<char>('0' + row);
    s += 'H';
    s += glyph;
    s += "\x1b[";
    s += static_cast<char>('0' + repeats);
    s += "b\x1b[6n";
}

}  // namespace

TermProbe::TermProbe(bool utf8) : utf8_(utf8) {
    // A terminal that is not UTF-8 gets single bytes, one column each.
    if (!utf8) return;
    for (int g = 0; g < 256; ++g)
        if (glyph_bytes(static_cast<uint8_t>(g), true).size() > 1)
            glyphs_.push_back(static_cast<uint8_t>(g));
}

std::string TermProbe::request() const {
    std::string s = "\x1b[0;8m";  // concealed where the terminal can
    ask_repeat(s, repeat_row, "x");
    s += "\x1b[3H";
    for (uint8_t g : glyphs_) {
        s += '\r';
        s += glyph_bytes(g, true);
        s += "\x1b[6n";
    }
    if (utf8_) ask_repeat(s, repeat_glyph_row, glyph_bytes(box_line, true));
    s += "\x1b[0m";
    for (int row = repeat_row; row <= repeat_glyph_row; ++row) {
        s += "\x1b[";
        s += static_cast<char>('0' + row);
        s += "H\x1b[2K";
    }
    return s;
}

bool TermProbe::take(int row, int col, TermCaps& caps) {
    if (row == repeat_row && !repeat_known_) {
        repeat_known_ = true;
        caps.repeat = col == 1 + (1 + repeats);
        return true;
    }
    if (row == glyph_row && next_ < glyphs_.size()) {
        const uint8_t g = glyphs_[next_++];
        // Anything but one column or two (none at all, or more) stays unknown.
        if (col == 2) caps.narrow.set(g);
        if (col == 3) caps.wide.set(g);
        return true;
    }
    if (row == repeat_glyph_row && utf8_ && !repeat_glyph_known_) {
        repeat_glyph_known_ = true;
        const int width = caps.narrow[box_line] ? 1 : caps.wide[box_line] ? 2 : 0;
        caps.repeat_utf8 = width > 0 && col == 1 + (1 + repeats) * width;
        return true;
    }
    return false;
}

}  // namespace con
