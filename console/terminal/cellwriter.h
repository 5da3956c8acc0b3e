// Cells written for a terminal, the writer tracking where the terminal's
// cursor is and which colours are set, so that each costs bytes only when it
// changes. The frames and the page printed back at the end both write
// through it.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "console/terminal/caps.h"
#include "console/terminal/colours.h"
#include "console/terminal/decimal.h"
#include "console/terminal/glyphs.h"
#include "console/terminal/moves.h"
#include "console/terminal/page.h"

namespace con {

// Decimal digits of a small number, as a count a sequence is sent with.
inline int digits(int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// Writes cells, tracking where the terminal's cursor is and which colours are
// set, so that each costs bytes only when it changes.
class CellWriter {
public:
    CellWriter(const TermCaps& caps, std::string& out)
        : CellWriter(caps, colour_params(caps.colours), out) {}
    // Colours sent by `params` (the DAC's, from colour_params).
    CellWriter(const TermCaps& caps, const ColourParams& params, std::string& out)
        : caps_(caps), p_(params), glyphs_(glyph_table(caps.utf8)), out_(out) {}

    // Where the cursor is known to be.
    void place(int r, int c) {
        row_ = r;
        col_ = c;
    }
    bool at(int r, int c) const { return row_ == r && col_ == c; }
    // The colours were reset behind the writer's back.
    void forget_colours() { fg_ = bg_ = blink_ = -1; }

    // Moves to a 0-based cell, the shortest way there.
    void move(int r, int c) {
        if (at(r, c)) return;
        out_ += cursor_move(row_, col_, r, c).view();
        place(r, c);
        last_ = no_cell;
    }
    int move_cost(int r, int c) const { return at(r, c) ? 0 : cursor_move(row_, col_, r, c).n; }

    // The bytes that write `cell` where the cursor is, if it needs no colour
    // change and leaves the cursor's column known; else -1.
    int cheap(TermCell cell) const {
        cell = sent(cell);
        const Bytes& g = glyphs_[cell_glyph(cell)];
        const bool same =
            cell_bg(cell) == bg_ && (glyph_blank(cell_glyph(cell)) || cell_fg(cell) == fg_);
        return same && narrow(cell) ? g.n : -1;
    }

    // The cell where the cursor is.
    void put(TermCell cell, int blink = -1) {
        cell = sent(cell);
        colours(cell, blink);
        const Bytes& g = glyphs_[cell_glyph(cell)];
        out_.append(g.s, g.n);
        // After a glyph whose width is not known the column is no longer
        // trusted: the next cell is placed afresh, so that a glyph drawn
        // double-width never shifts the rest of a row.
        advance(narrow(cell) ? 1 : -1);
        last_ = narrow(cell) ? cell : no_cell;
    }

    bool repeats_ascii() const { return caps_.repeat; }

    // Whether the cell just written can be repeated n times for fewer bytes
    // than writing it again: it is of known width, and the terminal repeats.
    bool repeat_pays(TermCell cell, int n) const {
        if (last_ != sent(cell) || col_ < 0) return false;
        const Bytes& g = glyphs_[cell_glyph(last_)];
        const bool ascii = static_cast<unsigned char>(g.s[0]) < 0x80;
        if (!(ascii ? caps_.repeat : caps_.repeat && caps_.repeat_utf8)) return false;
        return g.n * n > 3 + (n > 1 ? digits(n) : 0);
    }
    // Erases n cells from the cursor on in the blank's background colour;
    // the cursor stays.
    void erase(TermCell blank, int n) {
        colours(blank, -1);
        out_ += "\x1b[";
        if (n > 1) put_decimal(out_, n);
        out_ += 'X';
        last_ = no_cell;
    }

    void repeat(int n) {
        out_ += "\x1b[";
        if (n > 1) put_decimal(out_, n);
        out_ += 'b';
        advance(n);
        last_ = no_cell;
    }

private:
    // No cell: a blank byte (255) is never kept in a cell as itself.
    static constexpr TermCell no_cell = 0xFFFF;

    TermCell sent(TermCell cell) const { return cell_as_sent(cell, caps_); }
    bool narrow(TermCell sent_cell) const {
        const uint8_t g = cell_glyph(sent_cell);
        return glyphs_[g].n == 1 || !caps_.utf8 || caps_.narrow[g];
    }
    void advance(int n) { col_ = (n > 0 && col_ >= 0 && col_ + n < screen_cols) ? col_ + n : -1; }

    void colours(TermCell cell, int blink) {
        const bool need_fg = !glyph_blank(cell_glyph(cell));
        const bool fg = need_fg && cell_fg(cell) != fg_;
        const bool bg = cell_bg(cell) != bg_;
        const bool bl = blink >= 0 && blink != blink_;
        if (!fg && !bg && !bl) return;
        out_ += "\x1b[";
        bool first = true;
        auto sep = [&] {
            if (!first) out_ += ';';
            first = false;
        };
        if (bl) {
            sep();
            out_ += blink ? "5" : "25";
            blink_ = blink;
        }
        if (fg) {
            sep();
            out_ += p_.fg[cell_fg(cell)].view();
            fg_ = cell_fg(cell);
        }
        if (bg) {
            sep();
            out_ += p_.bg[cell_bg(cell)].view();
            bg_ = cell_bg(cell);
        }
        out_ += 'm';
    }

    const TermCaps& caps_;
    const ColourParams& p_;
    const std::array<Bytes, 256>& glyphs_;
    std::string& out_;
    int row_ = -1, col_ = -1;
    int fg_ = -1, bg_ = -1, blink_ = -1;
    TermCell last_ = no_cell;  // the glyph just written, where REP would repeat it
};

}  // namespace con
