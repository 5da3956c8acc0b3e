// The terminal display's output, fed into a real terminal emulator: what it
// shows must be the machine's page, cell for cell, frame after frame.
#include "console/terminal/frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "console/pc/cp437.h"
#include "console/terminal/glyphs.h"
#include "murvex/menuscreen.h"
#include "support/busy_page.h"
#include "support/emulator.h"
#include "support/vga_colours.h"

namespace {

using con::TermCaps;
using con::TermColours;
using con::TermPage;
using con::TermScreen;
using vtest::Emulator;

using vtest::busy_page;
using vtest::Vram;

Vram page_of(uint8_t ch, uint8_t attr) {
    Vram v;
    for (int i = 0; i < 2000; ++i) v[2 * i] = ch, v[2 * i + 1] = attr;
    return v;
}

void put(Vram& v, int col, int row, uint8_t ch, uint8_t attr) {
    v[2 * (row * 80 + col)] = ch;
    v[2 * (row * 80 + col) + 1] = attr;
}

// Every glyph, in changing colours.
Vram all_glyphs() {
    Vram v;
    for (int i = 0; i < 2000; ++i) v[2 * i] = static_cast<uint8_t>(i), v[2 * i + 1] = (i / 7) % 128;
    return v;
}

// Every foreground on every background, with a glyph that shows both.
Vram all_colour_pairs() {
    Vram v;
    for (int i = 0; i < 2000; ++i) v[2 * i] = "A\xB1\xDC+"[i % 4], v[2 * i + 1] = i % 128;
    return v;
}

// Blinking cells among steady ones, some blank.
Vram blinking() {
    Vram v = page_of(' ', 0x07);
    for (int i = 0; i < 2000; i += 3)
        v[2 * i] = static_cast<uint8_t>('a' + i % 26), v[2 * i + 1] = 0x80 | (i % 128);
    for (int i = 1; i < 2000; i += 9) v[2 * i + 1] = 0x9F;
    return v;
}

Vram menu() {
    Vram v;
    std::memcpy(v.data(), murvex::menuscreen.data(), 4000);
    return v;
}

// 24-bit colours exactly; 16 through the VGA palette; 256 as the entry chosen,
// in whatever colour the emulator's own palette gives it.
uint32_t expected_rgb(const Emulator& e, TermColours depth, int colour) {
    if (depth == TermColours::palette256) return e.palette(vtest::vga_nearest_xterm256[colour]);
    return vtest::vga_colours[colour];
}

TermPage page(const Vram& v, bool blink_visible = true, int cursor_col = -1, int cursor_row = 0) {
    TermPage p = con::page_from_text(v.data(), blink_visible);
    p.cursor_on = cursor_col >= 0;
    p.cursor_col = cursor_col < 0 ? 0 : cursor_col;
    p.cursor_row = cursor_row;
    return p;
}

// The emulator's cells against the page: glyph, colours, blink; nothing drawn
// outside the 80x25 page; the cursor where the machine has it. A glyph the
// terminal draws two columns wide (as the probe found, in caps) is shown as a
// one-column look-alike.
::testing::AssertionResult shows(const Emulator& e, const Vram& v, TermColours depth,
                                 const TermPage& p, bool blink_visible = true,
                                 const TermCaps& caps = {}) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const uint8_t ch = v[2 * (r * 80 + c)], a = v[2 * (r * 80 + c) + 1];
            const bool hidden = (a & 0x80) && !blink_visible;
            const con::TermCell sent =
                con::cell_as_sent(con::term_cell(hidden ? ' ' : ch, a & 15, (a >> 4) & 7), caps);
            const bool blank = con::glyph_blank(con::cell_glyph(sent));
            const Emulator::Cell got = e.at(r, c);
            const uint32_t bg = expected_rgb(e, depth, con::cell_bg(sent)),
                           fg = expected_rgb(e, depth, con::cell_fg(sent));
            bool ok = got.bg == bg && !got.blink && got.width == 1;
            if (blank) {
                ok = ok && (got.glyph == 0 || got.glyph == U' ');
            } else {
                ok = ok && got.glyph == con::cp437_shown(con::cell_glyph(sent)) && got.fg == fg;
            }
            if (!ok)
                return ::testing::AssertionFailure()
                       << "cell " << c << "," << r << " byte " << int(ch) << " attr " << int(a)
                       << ": shows U+" << std::hex << uint32_t(got.glyph) << " fg " << got.fg
                       << " bg " << got.bg << " blink " << got.blink << ", wanted fg " << fg
                       << " bg " << bg;
        }
    for (int r = 0; r < 30; ++r)
        for (int c = (r < 25 ? 80 : 0); c < 100; ++c) {
            const Emulator::Cell got = e.at(r, c);
            if (got.glyph != 0 || got.bg != Emulator::default_bg)
                return ::testing::AssertionFailure()
                       << "drawn outside the page at " << c << "," << r;
        }
    if (e.cursor_visible() != p.cursor_on)
        return ::testing::AssertionFailure() << "cursor visible " << e.cursor_visible();
    if (p.cursor_on && (e.cursor_col() != p.cursor_col || e.cursor_row() != p.cursor_row))
        return ::testing::AssertionFailure()
               << "cursor at " << e.cursor_col() << "," << e.cursor_row() << ", wanted "
               << p.cursor_col << "," << p.cursor_row;
    return ::testing::AssertionSuccess();
}

// How many CSI sequences of plain numbers in f end in `final`.
int sequences_ending(const std::string& f, char final) {
    int n = 0;
    for (std::size_t at = f.find("\x1b["); at != std::string::npos; at = f.find("\x1b[", at + 1)) {
        const std::size_t end = f.find_first_not_of("0123456789;", at + 2);
        n += end != std::string::npos && f[end] == final;
    }
    return n;
}

// A frame's bytes must hold no REP (CSI n b) for a terminal that did not say
// it repeats: libvterm repeats anyway, so what it shows cannot tell.
::testing::AssertionResult no_rep_unless_told(const std::string& f, const TermCaps& caps) {
    if (caps.repeat || sequences_ending(f, 'b') == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "REP sent to a terminal that has none";
}

std::string frame(const TermScreen& now, const TermPage& next, const TermCaps& caps) {
    std::string out;
    con::encode_frame(now, next, caps, out);
    return out;
}

const TermColours depths[] = {TermColours::truecolour, TermColours::palette256,
                              TermColours::ansi16};

// The terminals the frames go to: one that leaves the start's probe
// unanswered, libvterm answering it (every glyph one column wide, REP), and
// libvterm playing a CJK terminal, which draws the ambiguous glyphs two wide.
enum class Probe { unanswered, narrow, ambiguous_wide };
const char* probe_name(Probe p) {
    return p == Probe::unanswered ? "probe unanswered"
           : p == Probe::narrow   ? "glyphs one column wide"
                                  : "ambiguous glyphs two columns wide";
}

// A terminal with the probe sent and its answers in caps, as at start.
std::unique_ptr<Emulator> terminal(Probe probe, TermCaps& caps) {
    auto e = std::make_unique<Emulator>(30, 100, probe == Probe::ambiguous_wide);
    if (probe != Probe::unanswered) {
        EXPECT_TRUE(vtest::answer_probe(*e, caps));
    }
    return e;
}

TEST(TerminalFrame, EmulatorShowsEachScreenExactly) {
    struct Screen {
        const char* name;
        Vram vram;
        bool blink_visible;
        int cursor_col, cursor_row;
    } screens[] = {
        {"all glyphs", all_glyphs(), true, -1, 0},
        {"all colour pairs", all_colour_pairs(), true, 79, 24},
        {"menu", menu(), true, -1, 0},
        {"blink, visible half", blinking(), true, 0, 0},
        {"blink, hidden half", blinking(), false, 40, 12},
        {"black", page_of(' ', 0x00), true, -1, 0},
        {"busy picture", busy_page(1), true, 5, 3},
    };
    for (int run = 0; run < 9; ++run)  // each depth on each terminal
        for (bool sync : {false, true})
            for (const Screen& s : screens) {
                const TermColours depth = depths[run % 3];
                const Probe probe = static_cast<Probe>(run / 3);
                SCOPED_TRACE(std::string(s.name) + " depth " + std::to_string(int(depth)) +
                             (sync ? " sync, " : ", ") + probe_name(probe));
                TermCaps caps{depth, true, sync};
                caps.erase_in_colour = run % 2 == 0;  // which libvterm does
                const auto e = terminal(probe, caps);
                const TermPage p = page(s.vram, s.blink_visible, s.cursor_col, s.cursor_row);
                const std::string f = frame(TermScreen::unknown(), p, caps);
                e->feed(f);
                EXPECT_TRUE(shows(*e, s.vram, depth, p, s.blink_visible, caps));
                EXPECT_TRUE(no_rep_unless_told(f, caps));
            }
}

// Machine-like changes to a page, applied one frame after another.
class Changes {
public:
    explicit Changes(unsigned variant) : rng_(variant), v_(busy_page(variant)) {}
    const Vram& vram() const { return v_; }

    void step(int kind) {
        switch (kind) {
        case 0:  // one cell
            put(v_, int(rng_() % 80), int(rng_() % 25), uint8_t(rng_()), uint8_t(rng_()));
            break;
        case 1: {  // a run of one colour
            int r = int(rng_() % 25), c = int(rng_() % 80), n = int(rng_() % (80 - c)) + 1;
            uint8_t a = uint8_t(rng_() % 128);
            for (int k = 0; k < n; ++k) put(v_, c + k, r, uint8_t('A' + k % 26), a);
            break;
        }
        case 2:  // the whole page one row up, a new row in at the foot
        case 3:  // rows of a window up or down by a few, new rows in
        {
            int top = 0, bottom = 24, by = 1;
            if (kind == 3) {
                top = int(rng_() % 20);
                bottom = top + 1 + int(rng_() % (24 - top));
                by = int(rng_() % 3) + 1;
                if (by > bottom - top) by = 1;
                if (rng_() % 2) by = -by;
            }
            scroll(top, bottom, by);
            break;
        }
        case 4:  // a new picture
            v_ = busy_page(rng_());
            break;
        case 5:  // blank rows, as a cleared window leaves them
            for (int r = int(rng_() % 25), n = 0; r < 25 && n < 5; ++r, ++n)
                for (int c = 0; c < 80; ++c) put(v_, c, r, ' ', 0x1F);
            break;
        }
    }

    void scroll(int top, int bottom, int by) {
        Vram old = v_;
        for (int r = top; r <= bottom; ++r) {
            int src = r + by;
            if (src >= top && src <= bottom)
                std::memcpy(&v_[r * 160], &old[src * 160], 160);
            else
                for (int c = 0; c < 80; ++c)
                    put(v_, c, r, uint8_t(0xB0 + rng_() % 4), uint8_t(rng_() % 128));
        }
    }

    std::mt19937& rng() { return rng_; }

private:
    std::mt19937 rng_;
    Vram v_;
};

TEST(TerminalFrame, EmulatorFollowsEveryFrameOfALongRun) {
    for (int run = 0; run < 9; ++run) {  // each depth on each terminal
        const TermColours depth = depths[run % 3];
        const Probe probe = static_cast<Probe>(run / 3);
        SCOPED_TRACE(std::to_string(int(depth)) + ", " + probe_name(probe));
        TermCaps caps{depth, true, depth == TermColours::truecolour};
        caps.erase_in_colour = run % 2 == 0;  // which libvterm does
        const auto terminal_of_run = terminal(probe, caps);
        Emulator& e = *terminal_of_run;
        Changes ch(77 + int(depth));
        TermScreen now = TermScreen::unknown();
        int scrolled = 0;  // frames that moved rows by a terminal scroll
        for (int n = 0; n < 400; ++n) {
            const int kind = n < 50 ? n % 6 : int(ch.rng()() % 6);
            if (n > 0) ch.step(kind);
            const bool blink_visible = (n / 5) % 2 == 0;
            const int cc = ch.rng()() % 3 == 0 ? -1 : int(ch.rng()() % 80);
            const TermPage p = page(ch.vram(), blink_visible, cc, int(ch.rng()() % 25));
            const std::string f = frame(now, p, caps);
            scrolled += f.find("\x1b[r") != std::string::npos;
            e.feed(f);
            ASSERT_TRUE(shows(e, ch.vram(), depth, p, blink_visible, caps))
                << "frame " << n << " kind " << kind;
            ASSERT_TRUE(no_rep_unless_told(f, caps)) << "frame " << n << " kind " << kind;
            now = TermScreen::showing(p);
        }
        EXPECT_GT(scrolled, 60);
    }
}

TEST(TerminalFrame, SendsOnlyWhatChanged) {
    const TermCaps caps{TermColours::truecolour, true, false};
    const Vram base = busy_page(5);
    const TermPage p = page(base);
    const TermScreen now = TermScreen::showing(p);

    EXPECT_EQ(frame(now, p, caps), "") << "an unchanged page costs nothing";

    Vram one = base;
    put(one, 40, 12, 'Q', 0x1E);
    const std::string cell = frame(now, page(one), caps);
    EXPECT_EQ(cell, "\x1b[13;41H\x1b[38;2;255;255;85;48;2;0;0;170mQ");

    // A row in one colour: the colour is set once.
    Vram row = base;
    for (int c = 0; c < 80; ++c) put(row, c, 3, 'x', 0x4A);
    const std::string run = frame(now, page(row), caps);
    std::size_t sgr = 0;
    for (std::size_t at = run.find("m"); at != std::string::npos; at = run.find("m", at + 1)) ++sgr;
    EXPECT_EQ(sgr, 1u) << run;

    // Moving the cursor alone moves the cursor alone.
    EXPECT_EQ(frame(TermScreen::showing(page(base, true, 3, 4)), page(base, true, 9, 4), caps),
              "\x1b[5;10H");
}

TEST(TerminalFrame, ScrolledPageGoesAsATerminalScroll) {
    const TermCaps caps{TermColours::truecolour, true, false};
    Changes ch(9);
    const Vram before = ch.vram();
    ch.scroll(0, 24, 1);  // the viewers' scroll-in: one row up, a new one at the foot
    const std::string full = frame(TermScreen::unknown(), page(ch.vram()), caps);
    const std::string scroll = frame(TermScreen::showing(page(before)), page(ch.vram()), caps);
    EXPECT_NE(scroll.find("\x1b[1;25r"), std::string::npos) << "scroll region set";
    EXPECT_LT(scroll.size() * 10, full.size()) << "a scroll costs a row, not a page";

    Emulator e;
    e.feed(frame(TermScreen::unknown(), page(before), caps));
    e.feed(scroll);
    EXPECT_TRUE(shows(e, ch.vram(), caps.colours, page(ch.vram())));
}

TEST(TerminalFrame, SynchronizedUpdateWrapsEachFrame) {
    const Vram v = menu();
    std::string f =
        frame(TermScreen::unknown(), page(v), TermCaps{TermColours::ansi16, true, true});
    EXPECT_TRUE(f.starts_with("\x1b[?2026h")) << f.substr(0, 20);
    EXPECT_TRUE(f.ends_with("\x1b[?2026l"));
    EXPECT_EQ(
        frame(TermScreen::showing(page(v)), page(v), TermCaps{TermColours::ansi16, true, true}),
        "");
}

// After a glyph that a terminal might draw double-width, the next cell is
// placed afresh (column or cursor position), so nothing after it can shift.
TEST(TerminalFrame, EveryCellAfterAWideCandidateIsPlacedAfresh) {
    const std::string f = frame(TermScreen::unknown(), page(all_glyphs()),
                                TermCaps{TermColours::truecolour, true, false});
    bool must_place = false;
    int glyphs = 0;
    for (std::size_t i = 0; i < f.size();) {
        const auto b = static_cast<unsigned char>(f[i]);
        if (b == 0x1B) {
            std::size_t j = i + 2;
            while (j < f.size() && !(f[j] >= 0x40 && f[j] <= 0x7E)) ++j;
            if (f[j] == 'G' || f[j] == 'H') must_place = false;
            i = j + 1;
        } else if (b == '\r') {
            must_place = false;
            ++i;
        } else if (b < 0x20) {
            ++i;
        } else {
            ASSERT_FALSE(must_place)
                << "glyph " << glyphs << " written unplaced after a wide candidate";
            std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
            must_place = len > 1;
            i += len;
            ++glyphs;
        }
    }
    EXPECT_EQ(glyphs, 2000);
}

// Once the terminal has told the glyphs' widths and that it repeats, no
// column move follows a glyph and runs go as REP.
TEST(TerminalFrame, GlyphsOfKnownWidthGoWithoutColumnMoves) {
    TermCaps guarded{TermColours::truecolour, true, false}, told = guarded;
    Emulator e;
    ASSERT_TRUE(vtest::answer_probe(e, told));
    const TermPage p = page(busy_page(3));
    const std::string before = frame(TermScreen::unknown(), p, guarded);
    const std::string after = frame(TermScreen::unknown(), p, told);
    const int moves = sequences_ending(before, 'G');
    EXPECT_GT(moves, 1000);
    EXPECT_EQ(sequences_ending(after, 'G'), 0);
    EXPECT_GT(sequences_ending(after, 'b'), 0);
    EXPECT_EQ(sequences_ending(after, 'H'), 1) << "one move to the top, then line by line";
    EXPECT_LE(after.size() + 4 * std::size_t(moves), before.size()) << "each move 4 bytes or more";
}

TEST(TerminalFrame, GlyphBytesNeverActAsControls) {
    for (int b = 0; b < 256; ++b) {
        const std::string_view u = con::glyph_bytes(uint8_t(b), true);
        std::size_t i = 0;
        EXPECT_EQ(con::utf8_next(u.data(), u.size(), i), con::cp437_shown(uint8_t(b))) << b;
        EXPECT_EQ(i, u.size());
        const std::string_view raw = con::glyph_bytes(uint8_t(b), false);
        ASSERT_EQ(raw.size(), 1u) << b;
        const auto r = static_cast<unsigned char>(raw[0]);
        EXPECT_TRUE(r >= 0x20 && r != 0x7F && !(r >= 0x80 && r < 0xA0))
            << b << " sent as " << int(r);
        if (b >= 0xA0 && b < 0xFF) {
            EXPECT_EQ(r, b) << "a code page 437 terminal gets the byte itself";
        }
    }
}

TEST(TerminalFrame, PrintbackLeavesThePageOnTheMainScreen) {
    // The farewell: two lines at the top, a blinking cell, a blue bar, blank below.
    Vram v = page_of(' ', 0x02);
    const char* l1 = "Vorkadelic";
    const char* l2 = "murvex vers 4.0";
    for (int c = 0; l1[c]; ++c) put(v, c, 0, uint8_t(l1[c]), 0x02);
    for (int c = 0; l2[c]; ++c) put(v, c, 1, uint8_t(l2[c]), 0x08);
    put(v, 20, 1, 0xDB, 0x8C);
    for (int c = 0; c < 5; ++c) put(v, c, 3, ' ', 0x10);

    for (TermColours depth : depths) {
        Emulator e;
        e.feed("$ murvex\r\n");
        std::string out;
        out.reserve(con::printback_max_bytes);
        con::encode_printback(v.data(), TermCaps{depth, true, false}, out);
        e.feed(out);
        auto text = [&](int row, int from, int n) {
            std::string s;
            for (int c = from; c < from + n; ++c) {
                char32_t g = e.at(row, c).glyph;
                s += g ? char(g) : '.';
            }
            return s;
        };
        EXPECT_EQ(text(1, 0, 12), "Vorkadelic..");
        EXPECT_EQ(e.at(1, 0).fg, expected_rgb(e, depth, 2));
        EXPECT_EQ(e.at(1, 0).bg, expected_rgb(e, depth, 0));
        EXPECT_EQ(text(2, 0, 16), "murvex vers 4.0 ");
        EXPECT_EQ(e.at(2, 0).fg, expected_rgb(e, depth, 8));
        EXPECT_EQ(e.at(2, 20).glyph, U'█');
        EXPECT_TRUE(e.at(2, 20).blink);
        EXPECT_FALSE(e.at(2, 19).blink);
        EXPECT_EQ(e.at(4, 4).bg, expected_rgb(e, depth, 1)) << "a coloured blank counts";
        EXPECT_EQ(e.at(4, 5).bg, Emulator::default_bg)
            << "blank cells at a line's end are left out";
        EXPECT_EQ(e.cursor_row(), 5) << "blank rows at the foot are left out";
        EXPECT_EQ(e.cursor_col(), 0);
    }
}

TEST(TerminalFrame, PrintbackStaysWithinTheReservedBuffer) {
    const Vram v = busy_page(3);
    std::string out;
    out.reserve(con::printback_max_bytes);
    const std::size_t cap = out.capacity();
    con::encode_printback(v.data(), TermCaps{TermColours::truecolour, true, false}, out);
    EXPECT_EQ(out.capacity(), cap);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25) << "the whole busy page fits";

    std::string small;
    small.reserve(1000);
    const std::size_t small_cap = small.capacity();
    con::encode_printback(v.data(), TermCaps{TermColours::truecolour, true, false}, small);
    EXPECT_EQ(small.capacity(), small_cap) << "a short buffer gets fewer rows, never a new one";
}

}  // namespace
