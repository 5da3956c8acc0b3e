#include "console/screenart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr con::ColourKey legend[] = {{'a', 0x1A}, {'b', 0x2B}};

// Two pictures of one row each, the second laid over the first.
ScreenImage laid(const char* under, const char* under_keys, const char* over,
                 const char* over_keys) {
    const con::Art pictures[] = {{{under}, {under_keys}}, {{over}, {over_keys}}};
    return con::paint(pictures, legend, 0x07);
}

TEST(ScreenArt, PicturesLaidOverOneAnotherNeverDrawIntoEachOther) {
    struct Case {
        const char *under, *under_keys, *over, *over_keys;
        const char* shown;  // the row's first four glyphs; nullptr: the build is stopped
        const char* attrs;  // their colour keys, '.' for the blank
    } cases[] = {
        {"xx", "aa", "  yy", "  bb", "xxyy", "aabb"},
        {"xx", "aa", "    ", "    ", "xx  ", "aa.."},  // spaces without keys show what is under
        {"x", "", " y", "b ", nullptr, nullptr},       // a colour over a glyph
        {"x", "", "y", "", nullptr, nullptr},          // a glyph over a glyph
        {" ", "a", "y", "", nullptr, nullptr},         // a glyph over a colour alone
        {"x ", "a ", " y", " b", "xy  ", "ab.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.under) + "|" + c.over + "|" + c.over_keys);
        if (!c.shown) {
            EXPECT_THROW(laid(c.under, c.under_keys, c.over, c.over_keys), const char*);
            continue;
        }
        const ScreenImage img = laid(c.under, c.under_keys, c.over, c.over_keys);
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(img[col].ch, c.shown[col]) << col;
            const uint8_t attr = c.attrs[col] == 'a' ? 0x1A : c.attrs[col] == 'b' ? 0x2B : 0x07;
            EXPECT_EQ(img[col].attr, attr) << col;
        }
        EXPECT_EQ(img[80].ch, ' ');
        EXPECT_EQ(img[80].attr, 0x07);
    }
}

}  // namespace
