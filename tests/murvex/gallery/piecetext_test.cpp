// A text piece's characters as its page gives them to read: rows as lines
// in code page 437's glyphs, the blanks at the ends cut, and the first words
// picked out from among the art's blocks and lines.
#include "murvex/gallery/piecetext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using murvex::firstwords;
using murvex::piecetext;

// Cells of `columns` a row from lines of bytes, each attribute 7.
std::vector<uint8_t> cells(const std::vector<std::string>& rows, uint32_t columns) {
    std::vector<uint8_t> out;
    for (const std::string& r : rows)
        for (uint32_t c = 0; c < columns; ++c) {
            out.push_back(c < r.size() ? static_cast<uint8_t>(r[c]) : ' ');
            out.push_back(7);
        }
    return out;
}

TEST(PieceText, RowsAreLinesOfCodePage437Glyphs) {
    const struct {
        std::vector<std::string> rows;
        std::string text;
    } cases[] = {
        {{"hello"}, "hello\n"},
        // Trailing blanks cut, NUL and 255 among them; blank rows at the end
        // left off, those between kept.
        {{"a   ", "", "b\xff\xff", std::string("c\0", 2), "", ""}, "a\n\nb\nc\n"},
        // The glyphs: the controls' too, and the high half.
        {{"\x03\x01 \x82t\xe9 \xdb\xb2\xb1\xb0"},
         "\xe2\x99\xa5\xe2\x98\xba \xc3\xa9t\xce\x98 \xe2\x96\x88\xe2\x96\x93\xe2\x96\x92"
         "\xe2\x96\x91\n"},
        {{"<b>&"}, "<b>&\n"},  // as it is: the page escapes it
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(piecetext(cells(c.rows, 16), static_cast<uint32_t>(c.rows.size()), 16), c.text)
            << c.text;
}

// A record naming another code page: its letters where 437 has others; the
// line drawing they share, and the control glyphs, as 437's.
TEST(PieceText, TheFontsCodePageGivesTheCharacters) {
    const struct {
        con::FontFace face;
        std::string text;
    } cases[] = {
        {con::FontFace::cp437, "\xc3\xa9\xce\x93\xcf\x80\xc2\xa5\xe2\x96\x88\xe2\x99\xa5\n"},
        {con::FontFace::ps2_rom, "\xc3\xa9\xce\x93\xcf\x80\xc2\xa5\xe2\x96\x88\xe2\x99\xa5\n"},
        {con::FontFace::cp850, "\xc3\xa9\xc3\x94\xc3\x92\xc3\x98\xe2\x96\x88\xe2\x99\xa5\n"},
        {con::FontFace::cp852, "\xc3\xa9\xc3\x94\xc5\x83\xc5\x81\xe2\x96\x88\xe2\x99\xa5\n"},
        {con::FontFace::cp855, "\xd1\x93\xd0\xa0\xd1\x81\xd0\xae\xe2\x96\x88\xe2\x99\xa5\n"},
        {con::FontFace::cp866, "\xd0\x92\xd1\x82\xd1\x83\xd0\xad\xe2\x96\x88\xe2\x99\xa5\n"},
    };
    // 0x82, 0xE2, 0xE3, 0x9D, a full block, a heart.
    for (const auto& c : cases)
        EXPECT_EQ(piecetext(cells({"\x82\xe2\xe3\x9d\xdb\x03"}, 8), 1, 8, c.face), c.text)
            << static_cast<int>(c.face);
}

TEST(PieceText, FirstWordsPassOverTheArt) {
    const struct {
        std::string text;
        std::size_t most;
        std::string words;
    } cases[] = {
        {"\xe2\x96\x88\xe2\x96\x88 LANTERN  HILL\n\xe2\x96\x91\xe2\x96\x91 BBS 555-0199\n", 100,
         "LANTERN HILL BBS 555-0199"},
        {"one two three", 7, "one two"},  // whole words within the most
        {"Fire & Ice -- 1995 ==", 100, "Fire & Ice 1995"},
        // Other alphabets' words are words; the art's symbols are not.
        {"\xe2\x99\xa5 \xd0\x9f\xd1\x80\xd0\xb8 caf\xc3\xa9 \xc3\xa9t\xc3\xa9 "
         "\xe2\x95\x90\xe2\x95\x90 "
         "\xce\x93\xe2\x94\x80",
         100, "\xd0\x9f\xd1\x80\xd0\xb8 caf\xc3\xa9 \xc3\xa9t\xc3\xa9 \xce\x93\xe2\x94\x80"},
        {"\xe2\x94\x80\xe2\x94\x80\n\n", 100, ""},
        {"", 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(firstwords(c.text, c.most), c.words) << c.text;
}

}  // namespace
