#include "console/terminal/frame.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/terminal/cellwriter.h"
#include "console/terminal/moves.h"

namespace con {

namespace {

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
    // New colours behind the colour numbers: every cell is sent again.
    if (shows_dac(caps.colours) && now.page.colours != next.colours) t.known.reset();
    auto hide_cursor = [&] {
        if (cursor_on) out += "\x1b[?25l";
        cursor_on = false;
    };

    ColourParams room;
    CellWriter w(caps, colour_params(caps.colours, next.colours, room), out);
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

}  // namespace con
