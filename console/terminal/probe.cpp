#include "console/terminal/probe.h"

namespace con {

namespace {

// Rows 2 and 3, never 1: a report from row 1 would read as F3 with modifiers.
constexpr int repeat_row = 2, glyph_row = 3;
// An x, then REP for three more: a terminal that repeats reports column 5.
constexpr char repeat_ask[] = "\x1b[2Hx\x1b[3b\x1b[6n";
constexpr int repeated_col = 5;

}  // namespace

TermProbe::TermProbe(bool utf8) {
    // A terminal that is not UTF-8 gets single bytes, one column each.
    if (!utf8) return;
    for (int g = 0; g < 256; ++g)
        if (glyph_bytes(static_cast<uint8_t>(g), true).size() > 1)
            glyphs_.push_back(static_cast<uint8_t>(g));
}

std::string TermProbe::request() const {
    std::string s = "\x1b[0;8m";  // concealed where the terminal can
    s += repeat_ask;
    s += "\x1b[3H";
    for (uint8_t g : glyphs_) {
        s += '\r';
        s += glyph_bytes(g, true);
        s += "\x1b[6n";
    }
    s += "\x1b[0m\x1b[2H\x1b[2K\x1b[3H\x1b[2K";
    return s;
}

bool TermProbe::take(int row, int col, TermCaps& caps) {
    if (row == repeat_row && !repeat_known_) {
        repeat_known_ = true;
        caps.repeat = col == repeated_col;
        return true;
    }
    if (row != glyph_row || next_ == glyphs_.size()) return false;
    const uint8_t g = glyphs_[next_++];
    // Anything but one column or two (none at all, or more) stays unknown.
    if (col == 2) caps.narrow.set(g);
    if (col == 3) caps.wide.set(g);
    return true;
}

}  // namespace con
