#include "console/terminal/frame.h"

#include <cstring>
#include <string_view>

#include "console/pc/cp437.h"
#include "console/pc/palette.h"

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
    constexpr Bytes& num(int v) {
        char d[4] = {};
        int k = 0;
        do {
            d[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (k) s[n++] = d[--k];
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

void put_num(std::string& out, int v) {
    char d[8];
    int k = 0;
    do {
        d[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (k) out += d[--k];
}

// Writes cells left to right, tracking where the terminal's cursor is and which
// colours are set, so that each costs bytes only when it changes.
class CellWriter {
public:
    CellWriter(const TermCaps& caps, std::string& out)
        : p_(params[static_cast<int>(caps.colours)]),
          glyphs_(caps.utf8 ? glyphs_utf8 : glyphs_raw),
          utf8_(caps.utf8),
          out_(out) {}

    // Where the cursor is known to be.
    void place(int r, int c) {
        row_ = r;
        col_ = c;
    }

    // Moves to a 0-based cell. On the main screen only the column is known.
    void move(int r, int c) {
        if (row_ == r && col_ == c) return;
        if (row_ == r) {
            if (c == 0) {
                out_ += '\r';
            } else {
                out_ += "\x1b[";
                put_num(out_, c + 1);
                out_ += 'G';
            }
        } else if (row_ >= 0 && row_ == r - 1 && c == 0) {
            out_ += "\r\n";
        } else {
            out_ += "\x1b[";
            put_num(out_, r + 1);
            if (c > 0) {
                out_ += ';';
                put_num(out_, c + 1);
            }
            out_ += 'H';
        }
        row_ = r;
        col_ = c;
    }

    // Whether a cell can be written where the cursor is with no colour change.
    bool cheap(TermCell cell) const {
        uint8_t g = cell_glyph(cell);
        return glyphs_[g].n == 1 && cell_bg(cell) == bg_ &&
               (glyph_blank(g) || cell_fg(cell) == fg_);
    }

    void colours(TermCell cell, int blink = -1) {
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

    // The glyph at the cursor. A glyph outside ASCII may be drawn double-width
    // by some terminals, so after one the column is no longer trusted and the
    // next cell is placed afresh: a wide glyph never shifts the rest of a row.
    void glyph(TermCell cell) {
        const Bytes& g = glyphs_[cell_glyph(cell)];
        out_.append(g.s, g.n);
        const bool narrow = g.n == 1 || !utf8_;
        col_ = (narrow && col_ >= 0 && col_ + 1 < screen_cols) ? col_ + 1 : -1;
    }
    int col() const { return col_; }
    int row() const { return row_; }

private:
    const ColourParams& p_;
    const std::array<Bytes, 256>& glyphs_;
    bool utf8_;
    std::string& out_;
    int row_ = -1, col_ = -1;
    int fg_ = -1, bg_ = -1, blink_ = -1;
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
void emit_scroll(const Scroll& s, std::string& out) {
    // The rows a scroll brings in are blank in the current colours, right
    // across the terminal: in the default ones, like all around the page.
    out += "\x1b[0m";
    out += "\x1b[";
    put_num(out, s.top + 1);
    out += ';';
    put_num(out, s.bottom + 1);
    out += 'r';
    out += "\x1b[";
    if (s.by > 0) {
        put_num(out, s.bottom + 1);
        out += 'H';
        out.append(static_cast<std::size_t>(s.by), '\n');
    } else {
        put_num(out, s.top + 1);
        out += 'H';
        for (int k = 0; k < -s.by; ++k) out += "\x1bM";
    }
    out += "\x1b[r";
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

}  // namespace

const std::array<uint32_t, 16> vga_rgb = vga;
const std::array<uint8_t, 16> vga_palette256 = p256;

std::string_view colour_sgr(TermColours depth, bool foreground, int colour) {
    const ColourParams& p = params[static_cast<int>(depth)];
    return (foreground ? p.fg : p.bg)[colour & 15].view();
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
        out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
        t.known.reset();
        cursor_on = false;
    }
    auto hide_cursor = [&] {
        if (cursor_on) out += "\x1b[?25l";
        cursor_on = false;
    };

    for (int pass = 0; pass < 4; ++pass) {
        Scroll s;
        if (!find_scroll(t, next, s)) break;
        hide_cursor();
        emit_scroll(s, out);
        apply_scroll(t, s);
    }

    CellWriter w(caps, out);
    for (int r = 0; r < rows; ++r) {
        const bool known = t.known[r];
        const TermCell* have = &t.page.cells[r * cols];
        const TermCell* want = &next.cells[r * cols];
        for (int c = 0; c < cols; ++c) {
            if (known && have[c] == want[c]) {
                // An unchanged cell or a few on the way to a changed one are
                // cheaper to write again than to step over.
                if (w.row() != r || w.col() != c) continue;
                int gap = 0;
                while (c + gap < cols && have[c + gap] == want[c + gap] && gap <= 4) ++gap;
                if (gap > 4 || c + gap >= cols) continue;
                bool cheap = true;
                for (int k = 0; k < gap && cheap; ++k) cheap = w.cheap(want[c + k]);
                if (!cheap) continue;
            }
            hide_cursor();
            w.move(r, c);
            w.colours(want[c]);
            w.glyph(want[c]);
        }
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
            w.colours(cell, glyph_blank(ch) ? -1 : (a >> 7));
            w.glyph(cell);
        }
        if (last >= 0) out += "\x1b[0m";
        out += "\r\n";
    }
}

}  // namespace con
