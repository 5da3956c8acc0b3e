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
#include "console/terminal/frame_fixture.h"
#include "console/terminal/glyphs.h"
#include "murvex/viewer/menuscreen.h"
#include "support/busy_page.h"
#include "support/emulator.h"
#include "support/vga_colours.h"

namespace {

using namespace frame_tests;

// Each screen is drawn from TermScreen::unknown(), as a first frame after start is, for every
// depth and terminal kind, with synchronized updates off and on: 9 × 2 × 7 = 126 frames.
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
    // depth is run % 3 and the probe kind run / 3, so each pairing comes once. Run 4 is palette256
    // with Probe::narrow; run 8 is ansi16 with Probe::ambiguous_wide.
    for (int run = 0; run < 9; ++run)  // each depth on each terminal
        for (bool sync : {false, true})
            for (const Screen& s : screens) {
                const TermColours depth = depths[run % 3];
                const Probe probe = static_cast<Probe>(run / 3);
                SCOPED_TRACE(std::string(s.name) + " depth " + std::to_string(int(depth)) +
                             (sync ? " sync, " : ", ") + probe_name(probe));
                TermCaps caps{depth, true, sync};
                // Parity runs against the depth's cycle of three, so each depth meets both
                // settings. Truecolour has it set in runs 0 and 6 and clear in run 3.
                caps.erase_in_colour = run % 2 == 0;  // which libvterm does
                // terminal() hands caps to answer_probe, so caps is built before it and the frame
                // is encoded after it, with whatever the probe found.
                const auto e = terminal(probe, caps);
                const TermPage p = page(s.vram, s.blink_visible, s.cursor_col, s.cursor_row);
                const std::string f = frame(TermScreen::unknown(), p, caps);
                e->feed(f);
                // caps goes to shows() so it expects each cell as cell_as_sent renders it for this
                // terminal, look-alikes included.
                EXPECT_TRUE(shows(*e, s.vram, depth, p, s.blink_visible, caps));
                // The emulator's picture cannot catch a REP it was not told of, so the bytes
                // themselves are checked.
                EXPECT_TRUE(no_rep_unless_told(f, caps));
            }
}

// Machine-like changes to a page, applied one frame after another.
class Changes {
public:
    // Seeding both the generator and the first picture from variant makes a run of changes repeat
    // exactly, so a failing frame can be reproduced.
    explicit Changes(unsigned variant) : rng_(variant), v_(busy_page(variant)) {}
    const Vram& vram() const { return v_; }

    void step(int kind) {
        switch (kind) {
        case 0:  // one cell
            put(v_, int(rng_() % 80), int(rng_() % 25), uint8_t(rng_()), uint8_t(rng_()));
            break;
        case 1: {  // a run of one colour
            // n runs from 1 to 80 - c, so the run never passes column 79. From c = 75, n is 1 to
            // 5.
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
                // bottom falls in top + 1 .. 24, so the window has at least two rows and stays on
                // the page. For example, top 19 gives a bottom of 20 to 24.
                bottom = top + 1 + int(rng_() % (24 - top));
                by = int(rng_() % 3) + 1;
                // A shift wider than the window's span falls back to 1. With top 5, bottom 6 and
                // by 3, by becomes 1.
                if (by > bottom - top) by = 1;
                // A negative by moves rows down, because scroll() gives row r the old row r + by,
                // which then lies above it.
                if (rng_() % 2) by = -by;
            }
            scroll(top, bottom, by);
            break;
        }
        case 4:  // a new picture
            v_ = busy_page(rng_());
            break;
        case 5:  // blank rows, as a cleared window leaves them
            // Clears up to five rows from a random one and stops at the foot, so a start at row 23
            // clears only rows 23 and 24.
            for (int r = int(rng_() % 25), n = 0; r < 25 && n < 5; ++r, ++n)
                for (int c = 0; c < 80; ++c) put(v_, c, r, ' ', 0x1F);
            break;
        }
    }

    void scroll(int top, int bottom, int by) {
        // Rows are read from this snapshot, so a row already overwritten in v_ is never copied on.
        Vram old = v_;
        for (int r = top; r <= bottom; ++r) {
            int src = r + by;
            // Only sources inside the window are copied. Rows left open get shade glyphs 0xB0 to
            // 0xB3 in colours below 0x80. With 0..24 and by 1, rows 0..23 take old rows 1..24, and
            // row 24 is new.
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

// Each frame is encoded against the page the previous frame left, so 400 frames check that the
// differences add up in the emulator.
TEST(TerminalFrame, EmulatorFollowsEveryFrameOfALongRun) {
    for (int run = 0; run < 9; ++run) {  // each depth on each terminal
        const TermColours depth = depths[run % 3];
        const Probe probe = static_cast<Probe>(run / 3);
        SCOPED_TRACE(std::to_string(int(depth)) + ", " + probe_name(probe));
        TermCaps caps{depth, true, depth == TermColours::truecolour};
        caps.erase_in_colour = run % 2 == 0;  // which libvterm does
        const auto terminal_of_run = terminal(probe, caps);
        Emulator& e = *terminal_of_run;
        // The seed depends only on depth, so the three terminals of one depth see the same run of
        // changes and cursor places.
        Changes ch(77 + int(depth));
        TermScreen now = TermScreen::unknown();
        int scrolled = 0;  // frames that moved rows by a terminal scroll
        for (int n = 0; n < 400; ++n) {
            // The first 50 frames take kinds 0 to 5 in turn, each at least eight times, before
            // chance picks them.
            const int kind = n < 50 ? n % 6 : int(ch.rng()() % 6);
            if (n > 0) ch.step(kind);
            // Blink visibility flips every five frames, so blinking cells hide and show even when
            // the page has not changed.
            const bool blink_visible = (n / 5) % 2 == 0;
            const int cc = ch.rng()() % 3 == 0 ? -1 : int(ch.rng()() % 80);
            const TermPage p = page(ch.vram(), blink_visible, cc, int(ch.rng()() % 25));
            const std::string f = frame(now, p, caps);
            // CSI r with no numbers resets the scroll region. The counter takes it as the mark of
            // a frame that moved rows by a terminal scroll.
            scrolled += f.find("\x1b[r") != std::string::npos;
            e.feed(f);
            // ASSERT ends the test at the first wrong frame, since every later frame would build
            // on a screen already wrong.
            ASSERT_TRUE(shows(e, ch.vram(), depth, p, blink_visible, caps))
                << "frame " << n << " kind " << kind;
            ASSERT_TRUE(no_rep_unless_told(f, caps)) << "frame " << n << " kind " << kind;
            now = TermScreen::showing(p);
        }
        // About a third of the frames are kinds 2 and 3. More than 60 scroll frames shows that
        // scrolls go as terminal scrolls.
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
    // Cursor places are 1-based, so row 12, column 40 gives 13;41. Attribute 0x1E is foreground 14
    // (255,255,85) on background 1 (0,0,170), both in one SGR.
    EXPECT_EQ(cell, "\x1b[13;41H\x1b[38;2;255;255;85;48;2;0;0;170mQ");

    // A row in one colour: the colour is set once.
    Vram row = base;
    for (int c = 0; c < 80; ++c) put(row, c, 3, 'x', 0x4A);
    const std::string run = frame(now, page(row), caps);
    std::size_t sgr = 0;
    // Every 'm' byte is counted. The row's glyphs are all 'x', so each 'm' ends an SGR, and a
    // count of one means the colour 0x4A was sent once for 80 cells.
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
    // Escapes are skipped to their final byte, the first in 0x40..0x7E. A CR, a CHA (G) or a CUP
    // (H) clears must_place, and each printed glyph is checked and counted.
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
            // The length comes from the UTF-8 lead byte, one to three bytes. Any glyph of more
            // than one byte counts as a wide candidate that the next glyph must not follow
            // unplaced.
            std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
            must_place = len > 1;
            i += len;
            ++glyphs;
        }
    }
    // all_glyphs() fills 2000 cells, so exactly 2000 printed glyphs means no cell was skipped or
    // sent twice.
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
    // A one-digit CHA, ESC [ n G, is four bytes, so dropping the moves must save at least that
    // much for each one.
    EXPECT_LE(after.size() + 4 * std::size_t(moves), before.size()) << "each move 4 bytes or more";
}

// For each byte, the UTF-8 form must decode to exactly cp437_shown's code point with nothing left
// over. The raw form must be one byte outside C0, DEL and C1 (0x80 to 0x9F).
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

}  // namespace
