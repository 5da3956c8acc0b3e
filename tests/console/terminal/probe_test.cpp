// The probe the display sends at start, answered by terminals that draw the
// code page's glyphs one column wide or two, repeat glyphs or not, or do not
// answer: what each tells the caps, and that the probe leaves nothing behind.
#include "console/terminal/probe.h"

#include <gtest/gtest.h>

#include <string>

#include "console/pc/cp437.h"
#include "console/terminal/glyphs.h"
#include "support/emulator.h"

namespace {

using con::TermCaps;
using con::TermProbe;
using vtest::Emulator;

// The glyphs sent as more than one byte: those the probe asks about.
int multibyte_glyphs() {
    int n = 0;
    for (int g = 0; g < 256; ++g) n += con::glyph_bytes(uint8_t(g), true).size() > 1;
    return n;
}

TEST(TerminalProbe, LibvtermDrawsEveryGlyphOneColumnWideAndRepeats) {
    Emulator e;
    TermCaps caps;
    ASSERT_TRUE(vtest::answer_probe(e, caps));
    EXPECT_TRUE(caps.repeat);
    EXPECT_TRUE(caps.repeat_utf8);
    EXPECT_EQ(caps.narrow.count(), std::size_t(multibyte_glyphs()));
    EXPECT_EQ(caps.wide.count(), 0u);
    for (int g = 0; g < 256; ++g) {
        if (con::glyph_bytes(uint8_t(g), true).size() == 1) {
            EXPECT_FALSE(caps.narrow[g]) << "ASCII goes unasked: " << g;
        }
    }
}

TEST(TerminalProbe, CjkTerminalDrawsTheAmbiguousGlyphsTwoColumnsWide) {
    Emulator e(30, 100, true);
    TermCaps caps;
    ASSERT_TRUE(vtest::answer_probe(e, caps));
    struct Glyph {
        uint8_t byte;
        bool wide;
    } glyphs[] = {{0xCD, true},  {0xDB, true},  {0xB1, true},  {0x82, true},  {0xE0, true},
                  {0xB0, false}, {0xDE, false}, {0x84, false}, {0x01, false}, {0x7F, false}};
    for (const Glyph& g : glyphs) {
        EXPECT_EQ(caps.wide[g.byte], g.wide) << int(g.byte);
        EXPECT_EQ(caps.narrow[g.byte], !g.wide) << int(g.byte);
    }
    EXPECT_EQ(caps.narrow.count() + caps.wide.count(), std::size_t(multibyte_glyphs()));
    // libvterm repeats a wide character one time short: a terminal that
    // repeats wrongly is taken as one that does not repeat beyond ASCII.
    EXPECT_TRUE(caps.repeat);
    EXPECT_FALSE(caps.repeat_utf8);
}

// Answers as given, one report at a time.
TermCaps take(TermProbe& p, const std::vector<std::pair<int, int>>& reports) {
    TermCaps caps;
    for (auto [row, col] : reports) p.take(row, col, caps);
    return caps;
}

TEST(TerminalProbe, ATerminalThatRepeatsOnlyAsciiIsTakenAtItsWord) {
    // tmux: the x repeated, the box line not.
    TermProbe p(true);
    std::vector<std::pair<int, int>> reports = {{2, 5}};
    for (int k = 0; k < multibyte_glyphs(); ++k) reports.push_back({3, 2});
    reports.push_back({4, 2});
    const TermCaps caps = take(p, reports);
    EXPECT_TRUE(p.done());
    EXPECT_TRUE(caps.repeat);
    EXPECT_FALSE(caps.repeat_utf8);
}

TEST(TerminalProbe, NoAnswersOrStrayOnesLeaveTheSafeGuesses) {
    TermProbe p(true);
    TermCaps caps;
    EXPECT_FALSE(p.done());
    for (auto [row, col] : std::vector<std::pair<int, int>>{{5, 2}, {1, 2}, {30, 1}})
        EXPECT_FALSE(p.take(row, col, caps)) << row;
    EXPECT_FALSE(caps.repeat);
    EXPECT_EQ(caps.narrow.count() + caps.wide.count(), 0u);

    // A glyph that moved the cursor neither one column nor two stays unknown.
    TermProbe q(true);
    const TermCaps odd = take(q, {{2, 2}, {3, 1}, {3, 4}});
    EXPECT_FALSE(odd.repeat) << "the x not repeated";
    EXPECT_EQ(odd.narrow.count() + odd.wide.count(), 0u);
}

TEST(TerminalProbe, ATerminalThatIsNotUtf8IsAskedAboutRepeatingAlone) {
    TermProbe p(false);
    const std::string ask = p.request();
    for (char c : ask) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_EQ(take(p, {{2, 5}}).repeat, true);
    EXPECT_TRUE(p.done());
}

TEST(TerminalProbe, LeavesNothingOnTheScreen) {
    for (bool wide : {false, true}) {
        Emulator e(30, 100, wide);
        TermCaps caps;
        ASSERT_TRUE(vtest::answer_probe(e, caps));
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 100; ++c) {
                const Emulator::Cell got = e.at(r, c);
                ASSERT_TRUE((got.glyph == 0 || got.glyph == U' ') && got.bg == Emulator::default_bg)
                    << "left at " << c << "," << r;
            }
    }
}

}  // namespace
