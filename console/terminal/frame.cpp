#include "console/terminal/frame.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/pc/cp437.h"
#include "console/pc/palette.h"
#include "console/terminal/decimal.h"
#include "console/terminal/moves.h"

namespace con {

namespace {

// --- tables, all built at compile time so a signal handler may use them ----

struct Bytes {
    char s[20] = {};
    uint8_t n = 0;
    constexpr Bytes& add(const char* t) {
        while (*t) s[n++] = *t++;
        return *this;
    }
    constexpr Bytes& add(char c) {
        s[n++] = c;
        return *this;
    }
    constexpr void push_back(char c) { s[n++] = c; }
    constexpr Bytes& num(int v) {
        put_decimal(*this, static_cast<unsigned>(v));
        return *this;
    }
    constexpr std::string_view view() const { return {s, n}; }
};

// The sixteen text colours of the VGA's palette, as terminals take them.
constexpr std::array<uint32_t, 16> vga = [] {
    std::array<uint32_t, 16> v{};
    for (int i = 0; i < 16; ++i) v[i] = rgb24(vga_palette[i]);
    return v;
}();

// The xterm 256-colour palette past the 16 system colours, whose values every
// terminal agrees on: a 6x6x6 cube and 24 greys.
constexpr uint32_t palette256_rgb(int i) {
    if (i >= 232) {
        uint32_t v = static_cast<uint32_t>(8 + 10 * (i - 232));
        return v << 16 | v << 8 | v;
    }
    constexpr uint32_t level[6] = {0, 95, 135, 175, 215, 255};
    int c = i - 16;
    return level[c / 36] << 16 | level[c / 6 % 6] << 8 | level[c % 6];
}

constexpr uint8_t nearest256(uint32_t rgb) {
    auto part = [](uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
    int best = 16;
    long best_d = -1;
    for (int i = 16; i < 256; ++i) {
        uint32_t p = palette256_rgb(i);
        long d = 0;
        for (int s : {16, 8, 0}) {
            long e = part(rgb, s) - part(p, s);
            d += e * e;
        }
        if (best_d < 0 || d < best_d) best_d = d, best = i;
    }
    return static_cast<uint8_t>(best);
}

constexpr std::array<uint8_t, 16> make_palette256() {
    std::array<uint8_t, 16> a{};
    for (int i = 0; i < 16; ++i) a[i] = nearest256(vga[i]);
    return a;
}
constexpr std::array<uint8_t, 16> p256 = make_palette256();
static_assert(p256[0] == 16 && p256[7] == 248 && p256[8] == 240 && p256[15] == 231);

// The ANSI colour number of each VGA colour: the PC counts blue first, ANSI red.
constexpr int ansi_of_vga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// SGR parameters for a foreground (38...) or background (48...) colour.
constexpr Bytes colour_param(TermColours depth, bool fg, int i) {
    Bytes b;
    uint32_t rgb = vga[i];
    switch (depth) {
    case TermColours::truecolour:
        b.add(fg ? "38;2;" : "48;2;").num(rgb >> 16).add(';').num(rgb >> 8 & 0xFF).add(';');
        b.num(rgb & 0xFF);
        break;
    case TermColours::palette256:
        b.add(fg ? "38;5;" : "48;5;").num(p256[i]);
        break;
    case TermColours::ansi16:
        b.num((i < 8 ? (fg ? 30 : 40) : (fg ? 90 : 100)) + ansi_of_vga[i & 7]);
        break;
    }
    return b;
}

struct ColourParams {
    std::array<Bytes, 16> fg, bg;
};
constexpr ColourParams make_params(TermColours depth) {
    ColourParams p;
    for (int i = 0; i < 16; ++i) {
        p.fg[i] = colour_param(depth, true, i);
        p.bg[i] = colour_param(depth, false, i);
    }
    return p;
}
constexpr ColourParams params[3] = {make_params(TermColours::truecolour),
                                    make_params(TermColours::palette256),
                                    make_params(TermColours::ansi16)};

// What a terminal that is not UTF-8 gets for the code page's control-code
// glyphs (C0, DEL and the C1 range, which would act instead of showing).
constexpr char ascii_c0[33] = " oo****.#o#oodd*><|!PS_|^v><L-^v";
constexpr char ascii_c1[33] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";

constexpr std::array<Bytes, 256> make_glyphs(bool utf8) {
    std::array<Bytes, 256> t{};
    for (int b = 0; b < 256; ++b) {
        char32_t u = cp437_shown(static_cast<uint8_t>(b));
        Bytes& g = t[b];
        if (utf8) {
            if (u < 0x80) {
                g.add(static_cast<char>(u));
            } else if (u < 0x800) {
                g.add(static_cast<char>(0xC0 | (u >> 6))).add(static_cast<char>(0x80 | (u & 0x3F)));
            } else {
                g.add(static_cast<char>(0xE0 | (u >> 12)));
                g.add(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
                g.add(static_cast<char>(0x80 | (u & 0x3F)));
            }
        } else if (b == 0 || b == 255) {
            g.add(' ');
        } else if (b < 32) {
            g.add(ascii_c0[b]);
        } else if (b == 127) {
            g.add('^');
        } else if (b >= 0x80 && b < 0xA0) {
            g.add(ascii_c1[b - 0x80]);
        } else {
            g.add(static_cast<char>(b));
        }
    }
    return t;
}
constexpr std::array<Bytes, 256> glyphs_utf8 = make_glyphs(true);
constexpr std::array<Bytes, 256> glyphs_raw = make_glyphs(false);

// --- output -------------------------------------------------------------


// What a cell is sent as where the terminal draws its glyph two columns wide,
// which no cell can hold: a one-column look-alike in ASCII, and for the full
// block a blank in its colour, which looks the same.
constexpr char wide_c1[33] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";
constexpr char wide_high[97] =
    "aiounNao?--%%!<>"   // A0
    ".:#|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#_[]\""  // D0
    "aBGnEsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0
constexpr uint8_t full_block = 0xDB;

TermCell narrow_stand_in(TermCell cell) {
    const uint8_t g = cell_glyph(cell);
    if (g == full_block) return term_cell(' ', 0, cell_fg(cell));
    const char a = g < 32     ? ascii_c0[g]
                   : g == 127 ? '^'
                   : g < 0xA0 ? wide_c1[g - 0x80]
                              : wide_high[g - 0xA0];
    return term_cell(static_cast<uint8_t>(a), cell_fg(cell), cell_bg(cell));
}

int digits(int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// Writes cells, tracking where the terminal's cursor is and which colours are
// set, so that each costs bytes only when it changes.
class CellWriter {
public:
    CellWriter(const TermCaps& caps, std::string& out)
        : caps_(caps),
          p_(params[static_cast<int>(caps.colours)]),
          glyphs_(caps.utf8 ? glyphs_utf8 : glyphs_raw),
          out_(out) {}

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

// --- scroll detection ------------------------------------------------------

constexpr int rows = screen_rows, cols = screen_cols;

bool same_row(const TermPage& a, int ra, const TermPage& b, int rb) {
    return std::memcmp(&a.cells[ra * cols], &b.cells[rb * cols], cols * sizeof(TermCell)) == 0;
}

// Rows [top, bottom] move up by `by` rows (down where negative).
struct Scroll {
    int top = 0, bottom = 0, by = 0;
};

// The scroll that leaves the fewest rows to redraw, if any saves a row: a run
// of next's rows that the terminal already shows `by` rows lower (or higher).
bool find_scroll(const TermScreen& now, const TermPage& next, Scroll& best) {
    bool differs[rows];
    int changed = 0;
    for (int r = 0; r < rows; ++r)
        changed += differs[r] = !now.known[r] || !same_row(now.page, r, next, r);
    if (changed < 2) return false;  // a scroll redraws a row at least: it cannot save one here
    int best_gain = 0;
    for (int by = -(rows - 1); by < rows; ++by) {
        if (by == 0) continue;
        auto matches = [&](int r) {
            int s = r + by;
            return s >= 0 && s < rows && now.known[s] && same_row(now.page, s, next, r);
        };
        for (int r = 0; r < rows;) {
            if (!matches(r)) {
                ++r;
                continue;
            }
            int start = r;
            while (r < rows && matches(r)) ++r;
            int end = r - 1;
            Scroll s = by > 0 ? Scroll{start, end + by, by} : Scroll{start + by, end, by};
            int before = 0;
            for (int k = s.top; k <= s.bottom; ++k) before += differs[k];
            int vacated = by > 0 ? by : -by;
            int gain = before - vacated;
            if (gain > best_gain) best_gain = gain, best = s;
        }
    }
    return best_gain > 0;
}

// Scrolls the terminal's rows [top, bottom] by the margins and line feeds (or
// reverse line feeds), which every terminal of the VT100 line does alike.
// Margins round the whole page may stay set until the frame ends (`open`):
// no move within the page crosses them. Others are taken off at once, so that
// a line feed moving the cursor down never scrolls. Returns the cursor's row;
// its column is 0.
int emit_scroll(const Scroll& s, std::string& out, bool& open) {
    // The rows a scroll brings in are blank in the current colours, right
    // across the terminal: in the default ones, like all around the page.
    out += "\x1b[m\x1b[";
    put_decimal(out, s.top + 1);
    out += ';';
    put_decimal(out, s.bottom + 1);
    out += 'r';
    out += "\x1b[";
    const int row = s.by > 0 ? s.bottom : s.top;
    if (row > 0) put_decimal(out, row + 1);
    out += 'H';
    if (s.by > 0)
        out.append(static_cast<std::size_t>(s.by), '\n');
    else
        for (int k = 0; k < -s.by; ++k) out += "\x1bM";
    open = s.top == 0 && s.bottom == rows - 1;
    if (open) return row;
    out += "\x1b[r";  // which puts the cursor at the top
    return 0;
}

// The terminal's model after the scroll: rows moved, vacated rows unknown.
void apply_scroll(TermScreen& t, const Scroll& s) {
    TermScreen old = t;
    for (int r = s.top; r <= s.bottom; ++r) {
        int src = r + s.by;
        if (src >= s.top && src <= s.bottom) {
            std::memcpy(&t.page.cells[r * cols], &old.page.cells[src * cols],
                        cols * sizeof(TermCell));
            t.known[r] = old.known[src];
        } else {
            t.known[r] = false;
        }
    }
}

// How many blanks from column c on cost less erased than written, counting
// the move past them: a run of the same blank cell, as far as its last
// changed cell; 0 where erasing does not pay. Either way their colour is set
// first.
template <typename Changed>
int erase_pays(const CellWriter& w, int r, int c, const TermCell* want, const Changed& changed) {
    int run = 1;
    while (c + run < cols && want[c + run] == want[c]) ++run;
    int n = 0;
    for (int k = 0; k < run; ++k)
        if (changed(c + k)) n = k + 1;
    if (n < 2) return 0;
    int next = c + n;
    while (next < cols && !changed(next)) ++next;
    auto move_on = [&](int from) { return next < cols ? cursor_move(r, from, r, next).n : 0; };
    int written = n;
    if (w.repeats_ascii()) written = std::min(written, 1 + 3 + (n > 2 ? digits(n - 1) : 0));
    return 3 + digits(n) + move_on(c) < written + move_on(c + n) ? n : 0;
}

}  // namespace

const std::array<uint32_t, 16> vga_rgb = vga;
const std::array<uint8_t, 16> vga_palette256 = p256;

std::string_view colour_sgr(TermColours depth, bool foreground, int colour) {
    const ColourParams& p = params[static_cast<int>(depth)];
    return (foreground ? p.fg : p.bg)[colour & 15].view();
}

TermCell cell_as_sent(TermCell cell, const TermCaps& caps) {
    return caps.wide[cell_glyph(cell)] ? narrow_stand_in(cell) : cell;
}

std::string_view glyph_bytes(uint8_t glyph, bool utf8) {
    return (utf8 ? glyphs_utf8 : glyphs_raw)[glyph].view();
}

TermPage page_from_text(const uint8_t* textpage, bool blink_visible) {
    TermPage p;
    for (int i = 0; i < rows * cols; ++i) {
        uint8_t ch = textpage[2 * i], a = textpage[2 * i + 1];
        if ((a & 0x80) && !blink_visible) ch = 32;
        p.cells[i] = term_cell(ch, a & 15, (a >> 4) & 7);
    }
    return p;
}

TermPage blank_page() {
    TermPage p;
    p.cells.fill(term_cell(32, 0, 0));
    return p;
}

void encode_frame(const TermScreen& now, const TermPage& next, const TermCaps& caps,
                  std::string& out) {
    const std::size_t start = out.size();
    if (caps.sync) out += "\x1b[?2026h";
    const std::size_t body = out.size();

    TermScreen t = now;
    bool cursor_on = now.page.cursor_on;
    if (t.clear) {
        out += "\x1b[m\x1b[?25l\x1b[H\x1b[2J";
        t.known.reset();
        cursor_on = false;
    }
    auto hide_cursor = [&] {
        if (cursor_on) out += "\x1b[?25l";
        cursor_on = false;
    };

    CellWriter w(caps, out);
    if (t.clear) w.place(0, 0);
    bool margins_open = false;
    for (int pass = 0; pass < 4; ++pass) {
        Scroll s;
        if (!find_scroll(t, next, s)) break;
        hide_cursor();
        w.place(emit_scroll(s, out, margins_open), 0);
        w.forget_colours();
        apply_scroll(t, s);
    }

    for (int r = 0; r < rows; ++r) {
        const bool known = t.known[r];
        const TermCell* have = &t.page.cells[r * cols];
        const TermCell* want = &next.cells[r * cols];
        auto changed = [&](int c) { return !known || have[c] != want[c]; };
        for (int c = 0; c < cols;) {
            if (!changed(c)) {
                // Unchanged cells are stepped over, or written again where
                // that costs less than the move past them.
                if (!w.at(r, c)) {
                    ++c;
                    continue;
                }
                int next_change = c;
                while (next_change < cols && !changed(next_change)) ++next_change;
                if (next_change == cols) break;
                int cost = 0;
                for (int k = c; k < next_change && cost >= 0; ++k) {
                    const int b = w.cheap(want[k]);
                    cost = b < 0 ? -1 : cost + b;
                }
                if (cost < 0 || cost >= w.move_cost(r, next_change)) {
                    c = next_change;
                    continue;
                }
            }
            hide_cursor();
            w.move(r, c);
            if (caps.erase_in_colour && glyph_blank(cell_glyph(want[c]))) {
                const int n = erase_pays(w, r, c, want, changed);
                if (n > 0) {
                    w.erase(want[c], n);
                    c += n;
                    continue;
                }
            }
            w.put(want[c]);
            // A run of the same cell: repeated as far as its last changed
            // cell, or right through when the cell after it is written too.
            int run = 1;
            while (c + run < cols && want[c + run] == want[c]) ++run;
            int reps = 0;
            for (int k = 1; k < run; ++k)
                if (changed(c + k)) reps = k;
            if (c + run < cols && changed(c + run)) reps = run - 1;
            if (reps > 0 && w.repeat_pays(want[c], reps)) {
                w.repeat(reps);
                c += reps + 1;
                continue;
            }
            ++c;
        }
    }
    if (margins_open) {
        out += "\x1b[r";
        w.place(0, 0);
    }

    if (next.cursor_on) {
        // A hidden cursor was left wherever the last cell went.
        const bool moved = out.size() != body || !cursor_on ||
                           now.page.cursor_col != next.cursor_col ||
                           now.page.cursor_row != next.cursor_row;
        if (moved) w.move(next.cursor_row, next.cursor_col);
        if (!cursor_on) out += "\x1b[?25h";
    } else {
        hide_cursor();
    }

    if (out.size() == body) {
        out.resize(start);  // nothing changed: no frame at all
    } else if (caps.sync) {
        out += "\x1b[?2026l";
    }
}

void encode_printback(const uint8_t* textpage, const TermCaps& caps, std::string& out) {
    auto shows = [&](int i) {  // a cell that is more than black empty space
        return !glyph_blank(textpage[2 * i]) || (textpage[2 * i + 1] & 0x70) != 0;
    };
    int last_row = -1;
    for (int i = 0; i < rows * cols; ++i)
        if (shows(i)) last_row = i / cols;

    // Appends stop where the reserved capacity ends: never a reallocation.
    const std::size_t limit = out.capacity();
    for (int r = 0; r <= last_row; ++r) {
        int last = -1;
        for (int c = 0; c < cols; ++c)
            if (shows(r * cols + c)) last = c;
        if (out.size() + 200 + static_cast<std::size_t>(last + 1) * 60 > limit) return;
        CellWriter w(caps, out);
        out += '\r';
        w.place(0, 0);
        for (int c = 0; c <= last; ++c) {
            const uint8_t ch = textpage[2 * (r * cols + c)], a = textpage[2 * (r * cols + c) + 1];
            const TermCell cell = term_cell(ch, a & 15, (a >> 4) & 7);
            w.move(0, c);
            w.put(cell, glyph_blank(ch) ? -1 : (a >> 7));
        }
        if (last >= 0) out += "\x1b[m";
        out += "\r\n";
    }
}

}  // namespace con
