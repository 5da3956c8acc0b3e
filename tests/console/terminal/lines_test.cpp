// Text cells as lines for a terminal, fed into a real terminal emulator: it
// must show every cell in its glyph, colours and blink, in each colour depth,
// and the bytes must hold nothing a terminal would act on but colours.
#include "console/terminal/lines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/pc/cp437.h"
#include "console/terminal/colours.h"
#include "support/emulator.h"

namespace {

using con::TermCaps;
using con::TermColours;
using vtest::Emulator;

constexpr int rows = 30;

// Every code on every colour pair, some blinking; a row of coloured blanks
// ending early, a row of black blanks (blinking, which with iCE colours is
// a dark grey background) in the middle, and black rows at the foot.
std::vector<uint8_t> grid(int columns = 80) {
    std::vector<uint8_t> g(rows * columns * 2);
    for (int i = 0; i < rows * columns; ++i) {
        g[2 * i] = static_cast<uint8_t>(i * 7);
        g[2 * i + 1] = static_cast<uint8_t>((i % 128) | (i % 11 == 0 ? 0x80 : 0));
    }
    for (int c = 0; c < columns; ++c) {
        g[2 * (10 * columns + c)] = ' ';
        g[2 * (10 * columns + c) + 1] = c < 30 ? 0x40 : 0x0F;  // red blanks, then black ones
        g[2 * (11 * columns + c)] = c % 2 ? 0 : 255;           // blank glyphs, black
        g[2 * (11 * columns + c) + 1] = 0x8E;
    }
    for (int i = 24 * columns; i < rows * columns; ++i) g[2 * i] = ' ', g[2 * i + 1] = 0x07;
    return g;
}

// A cell's background: with iCE colours the blink bit is its brightness.
int background(uint8_t attr, const con::TextLook& look) {
    return look.ice ? attr >> 4 : (attr >> 4) & 7;
}

// The last column of a row that is more than black empty space, or -1.
int last_shown(const std::vector<uint8_t>& g, int r, const con::TextLook& look = {}) {
    const int columns = static_cast<int>(look.columns);
    int last = -1;
    for (int c = 0; c < columns; ++c) {
        const uint8_t ch = g[2 * (r * columns + c)], a = g[2 * (r * columns + c) + 1];
        if (!con::glyph_blank(ch) || background(a, look) != 0) last = c;
    }
    return last;
}

// As the terminal's line discipline passes output on: LF as CR LF.
std::string through_tty(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

uint32_t expected_rgb(const Emulator& e, TermColours depth, int colour) {
    if (depth == TermColours::palette256) return e.palette(con::vga_palette256[colour]);
    return con::vga_rgb[colour];
}

// The screen's 80 columns with the blink, and a picture 160 wide in iCE
// colours, where bit 7 is a bright background and nothing blinks.
TEST(TerminalLines, EmulatorShowsEveryCellInEachColourDepth) {
    for (const con::TextLook& look : {con::TextLook{}, con::TextLook{160, true}})
        for (TermColours depth :
             {TermColours::truecolour, TermColours::palette256, TermColours::ansi16}) {
            SCOPED_TRACE(std::to_string(look.columns) + (look.ice ? " iCE, " : ", ") +
                         std::to_string(static_cast<int>(depth)));
            const int columns = static_cast<int>(look.columns);
            const std::vector<uint8_t> g = grid(columns);
            std::string out;
            con::encode_lines(g.data(), rows, TermCaps{depth, true, false}, out, look);
            Emulator e(rows + 2, columns + 20);
            e.feed(through_tty(out));
            for (int r = 0; r < 24; ++r)
                for (int c = 0; c < columns; ++c) {
                    const uint8_t ch = g[2 * (r * columns + c)], a = g[2 * (r * columns + c) + 1];
                    const Emulator::Cell got = e.at(r, c);
                    if (c > last_shown(g, r, look)) {  // black blanks at a row's end: left out
                        ASSERT_EQ(got.glyph, 0u) << r << "," << c;
                        ASSERT_EQ(got.bg, Emulator::default_bg) << r << "," << c;
                        continue;
                    }
                    const bool blank = con::glyph_blank(ch);
                    const char32_t want = blank ? U' ' : con::cp437_shown(ch);
                    ASSERT_TRUE(got.glyph == want || (blank && got.glyph == 0)) << r << "," << c;
                    ASSERT_EQ(got.bg, expected_rgb(e, depth, background(a, look))) << r << "," << c;
                    if (!blank) {
                        ASSERT_EQ(got.fg, expected_rgb(e, depth, a & 15)) << r << "," << c;
                        ASSERT_EQ(got.blink, !look.ice && (a & 0x80) != 0) << r << "," << c;
                    }
                    ASSERT_EQ(got.width, 1);
                }
            EXPECT_EQ(last_shown(g, 10, look), 29);
            EXPECT_EQ(last_shown(g, 11, look), look.ice ? columns - 1 : -1);
            EXPECT_EQ(e.cursor_row(), 24) << "the black rows at the foot are left out";
            EXPECT_EQ(e.cursor_col(), 0);
            for (int c = columns; c < columns + 20; ++c)
                EXPECT_EQ(e.at(0, c).glyph, 0u) << "nothing past the picture";
        }
}

TEST(TerminalLines, NothingButColoursGlyphsAndLineEnds) {
    const std::vector<uint8_t> g = grid();
    for (bool utf8 : {true, false}) {
        std::string out;
        con::encode_lines(g.data(), rows, TermCaps{TermColours::ansi16, utf8, false}, out);
        std::size_t lines = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto b = static_cast<unsigned char>(out[i]);
            if (b == '\n') {
                ASSERT_EQ(out.compare(i - 4, 4, "\x1b[0m"), 0) << "a row without its reset";
                ++lines;
            } else if (b == 27) {
                // A colour sequence: ESC [ digits and semicolons m.
                std::size_t j = i + 1;
                ASSERT_EQ(out[j], '[') << "at " << i;
                while (++j < out.size() &&
                       (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';')) {
                }
                ASSERT_LT(j, out.size());
                ASSERT_EQ(out[j], 'm') << "a sequence other than colours at " << i;
                i = j;
            } else {
                ASSERT_GE(b, 32) << "a control byte at " << i;
                ASSERT_NE(b, 127) << "DEL at " << i;
                if (!utf8) {
                    ASSERT_FALSE(b >= 0x80 && b < 0xA0) << "a C1 control at " << i;
                }
            }
        }
        EXPECT_EQ(lines, 24u);
    }
    std::string raw;
    con::encode_lines(g.data(), 1, TermCaps{TermColours::ansi16, false, false}, raw);
    EXPECT_NE(raw.find('\xD2'), std::string::npos) << "code page 437's own byte for cell 30";
    EXPECT_EQ(raw.find("\u2565"), std::string::npos) << "not its UTF-8";
}

}  // namespace

namespace {

// The parts a modem's pace sends: each as soon as its cells and every one
// before them are final, a cell written again late holding back the rest.
TEST(Lines, PacedPartsLeaveWhenTheirCellsAreFinal) {
    struct Case {
        const char* what;
        std::vector<std::size_t> marks;
        std::vector<uint32_t> arrived;
        std::vector<con::LinePart> parts;  // at 1000 baud: 10 ms a byte
    };
    const Case cases[] = {
        {"in order", {3, 5, 5, 9}, {1, 2, 0, 4}, {{10'000, 3}, {20'000, 5}, {40'000, 9}}},
        {"the first cell written last", {1, 2, 3}, {9, 2, 3}, {{90'000, 3}}},
        {"blanks never written go with what is before them", {0, 0, 4}, {0, 0, 5}, {{50'000, 4}}},
        {"cells sending nothing make no part",
         {2, 2, 2, 6},
         {1, 3, 5, 7},
         {{10'000, 2}, {70'000, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parts = con::paced_parts(c.marks, c.arrived.data(), 1000);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].at_us, c.parts[i].at_us) << "part " << i;
            EXPECT_EQ(parts[i].end, c.parts[i].end) << "part " << i;
        }
    }
}

// Each mark ends a prefix that a terminal shows as exactly the cells up to
// it: the grid's rows, some ending early, cut after a few cells.
TEST(Lines, EachMarkEndsWithItsCellShown) {
    const std::vector<uint8_t> g = grid();
    std::string out;
    std::vector<std::size_t> marks;
    con::encode_lines(g.data(), rows, TermCaps{TermColours::truecolour, true, false}, out, {},
                      &marks);
    ASSERT_EQ(marks.size(), std::size_t{rows} * 80);
    EXPECT_EQ(marks.back(), out.size());
    for (const int cell : {0, 1, 79, 80, 10 * 80 + 29, 10 * 80 + 30, 11 * 80 + 5, 23 * 80 + 79}) {
        SCOPED_TRACE("cut after cell " + std::to_string(cell));
        Emulator whole(rows + 2, 80), cut(rows + 2, 80);
        whole.feed(through_tty(out));
        cut.feed(through_tty(out.substr(0, marks[static_cast<std::size_t>(cell)])));
        for (int i = 0; i <= cell; ++i) {
            const int r = i / 80, c = i % 80;
            ASSERT_EQ(cut.at(r, c).glyph, whole.at(r, c).glyph) << "row " << r << " col " << c;
            ASSERT_EQ(cut.at(r, c).bg, whole.at(r, c).bg) << "row " << r << " col " << c;
        }
        const int next = cell + 1;
        if (next % 80 != 0 && !con::glyph_blank(g[2 * static_cast<std::size_t>(next)])) {
            EXPECT_NE(cut.at(next / 80, next % 80).glyph, whole.at(next / 80, next % 80).glyph)
                << "the next cell not yet sent";
        }
    }
}

}  // namespace
