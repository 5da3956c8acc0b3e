// The font memory as a program loads it and picks its blocks.
#include "console/pc/fontmemory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "console/console.h"
#include "support/console_fixture.h"

namespace {

// Goes through the console calls a program makes, then reads back the font memory of the fixture's
// machine that those calls are meant to reach.
class FontMemory : public vtest::ConsoleTest {
protected:
    static const con::FontMemory& fonts() { return machine().vga().fonts(); }
};

std::vector<uint8_t> glyphs(int count, int height, uint8_t first_line) {
    std::vector<uint8_t> g(static_cast<std::size_t>(count * height), 0x18);
    for (int i = 0; i < count; ++i) g[static_cast<std::size_t>(i * height)] = first_line;
    return g;
}

TEST_F(FontMemory, ALoadWritesItsGlyphsAndClearsTheLinesBelowThem) {
    const auto old = glyphs(2, 32, 0x55);
    con::loadfont(old.data(), 254, 2, 32, 3);
    const auto g = glyphs(2, 8, 0x81);
    con::loadfont(g.data(), 254, 2, 8, 3);
    for (int ch : {254, 255}) {
        const uint8_t* got = fonts().glyph(3, static_cast<uint8_t>(ch));
        ASSERT_NE(got, nullptr) << ch;
        EXPECT_EQ(got[0], 0x81);
        EXPECT_EQ(got[7], 0x18);
        for (int line = 8; line < con::font_lines; ++line) EXPECT_EQ(got[line], 0) << line;
    }
    // Only those codes, only that block.
    EXPECT_EQ(fonts().glyph(3, 253), nullptr);
    EXPECT_EQ(fonts().glyph(0, 254), nullptr);
    // Loaded glyphs are not shown until a selection names their block.
    EXPECT_FALSE(fonts().shows_loaded());
    con::selectfonts(0, 3);
    EXPECT_TRUE(fonts().shows_loaded());
    // 0x07 and 0x08 differ only in bit 3, which here picks the plain block 0 or the bright block
    // 3.
    EXPECT_EQ(fonts().block_of(0x07), 0);
    EXPECT_EQ(fonts().block_of(0x08), 3);
}

TEST_F(FontMemory, ACallOutOfRangeWritesNothing) {
    // 256 glyphs of 33 lines, so no case is refused for lack of data.
    const auto g = glyphs(256, 33, 0xFF);
    struct Case {
        const char* what;
        const uint8_t* glyphs;
        int first, count, height, block;
    } cases[] = {
        {"block 8", g.data(), 0, 1, 16, 8},          {"block -1", g.data(), 0, 1, 16, -1},
        {"height 0", g.data(), 0, 1, 0, 0},          {"height 33", g.data(), 0, 1, 33, 0},
        {"first -1", g.data(), -1, 1, 16, 0},        {"first 256", g.data(), 256, 1, 16, 0},
        {"count 0", g.data(), 0, 0, 16, 0},          {"count -1", g.data(), 0, -1, 16, 0},
        {"past code 255", g.data(), 200, 57, 16, 0}, {"no glyphs", nullptr, 0, 1, 16, 0},
    };
    // Each case is checked twice: a fresh FontMemory must answer false, and the console call must
    // leave every code of every block unloaded. Past code 255 means 200 + 57 = 257 codes.
    for (const Case& c : cases) {
        con::FontMemory alone;
        EXPECT_FALSE(alone.load(c.glyphs, c.first, c.count, c.height, c.block)) << c.what;
        con::loadfont(c.glyphs, c.first, c.count, c.height, c.block);
        for (int b = 0; b < con::font_blocks; ++b)
            for (int ch = 0; ch < 256; ++ch)
                ASSERT_EQ(fonts().glyph(b, static_cast<uint8_t>(ch)), nullptr)
                    << c.what << ": block " << b << " code " << ch;
    }
    // The widest calls that are in range are taken.
    con::loadfont(g.data(), 0, 256, 32, 7);
    // The other end of the range: one code, the last, at the least height, in block 0.
    con::loadfont(g.data(), 255, 1, 1, 0);
    EXPECT_NE(fonts().glyph(7, 0), nullptr);
    EXPECT_NE(fonts().glyph(7, 255), nullptr);
    EXPECT_NE(fonts().glyph(0, 255), nullptr);
}

TEST_F(FontMemory, ASelectionOutOfRangeChangesNothing) {
    // A known selection is set first, so a refused call shows by leaving plain 2 and bright 5 in
    // place.
    con::selectfonts(2, 5);
    for (auto [plain, bright] : {std::array{8, 1}, std::array{1, 8}, std::array{-1, 0}}) {
        con::selectfonts(plain, bright);
        EXPECT_EQ(fonts().plain(), 2) << plain << "," << bright;
        EXPECT_EQ(fonts().bright(), 5) << plain << "," << bright;
    }
    con::selectfonts(7, 0);
    EXPECT_EQ(fonts().plain(), 7);
    EXPECT_EQ(fonts().bright(), 0);
}

}  // namespace
