// The probe the display sends a terminal at start, to learn what no setting
// tells: how many columns it takes for each code page 437 glyph outside ASCII
// (one, or two where it draws the East Asian "ambiguous" characters wide),
// and whether it repeats a glyph on REP, ASCII and beyond. Each glyph is
// written alone at the start of a row and the cursor position asked for; the
// column reported says how far the glyph moved it. The answers come in with
// the keys, in order; a terminal that gives none leaves the caps at their
// safe guesses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal/frame.h"

namespace con {

class TermProbe {
public:
    explicit TermProbe(bool utf8);

    // The bytes that ask. They write concealed cells on rows 2 to 4 and
    // erase them again; they go before the first frame, which clears the
    // screen anyway. The cursor is left on row 4.
    std::string request() const;

    // One cursor position report (1-based) into caps; true when it told
    // something. Reports that answer nothing asked are left alone.
    bool take(int row, int col, TermCaps& caps);

    // Whether every answer is in.
    bool done() const {
        return repeat_known_ && next_ == glyphs_.size() && (repeat_glyph_known_ || !utf8_);
    }

private:
    bool utf8_;
    std::vector<uint8_t> glyphs_;  // the glyphs asked about, in the order asked
    std::size_t next_ = 0;         // the glyph the next report on row 3 is about
    bool repeat_known_ = false, repeat_glyph_known_ = false;
};

}  // namespace con
