// The interpreter's rules on the text grid: colours, moves, wraps, sequence
// limits, Ctrl-Z and the row limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "console/os/filereader.h"
#include "murvex/picture_fixture.h"

namespace {

using murvex::Prescan;
using murvex::prescan;
using vtest::E;
using vtest::repeat;

// Where the one X of a picture landed, or -1, -1.
std::pair<int, int> findx(const vtest::TextPicture& t) {
    const uint32_t columns = t.rowbytes / 2;
    for (uint32_t r = 0; r < t.grid.size() / t.rowbytes; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            if (t.ch(r, c) == 'X') return {static_cast<int>(r), static_cast<int>(c)};
    return {-1, -1};
}

// The X at the row and column, -1 for none, and the picture's last row.
void expect_x_at(const vtest::TextPicture& t, int row, int col, uint32_t lastrow,
                 const char* what) {
    const auto [r, c] = findx(t);
    EXPECT_EQ(r, row) << what;
    EXPECT_EQ(c, col) << what;
    EXPECT_EQ(t.lastrow, lastrow) << what;
}

TEST(AnsiColours, AttributeOfTheCellAfterTheSequence) {
    struct Case {
        std::string bytes;
        int attr;
    } cases[] = {
        {"X", 15},        // bright white before any colour
        {E + "[0mX", 7},  // the reset gives light grey
        {E + "[1;31mX", 12},
        {E + "[31;1mX", 12},            // bold also brightens a colour already set
        {E + "[1m" + E + "[32mX", 10},  // bold carries into later colours
        {E + "[1;5;33;44mX", 158},
        {E + "[5;46mX", 191},
        {E + "[37;41mX", 71},
        {E + "[10mX", 7},                // 1 then 0: bold, then the reset
        {E + "[01mX", 15},               // 0 then 1: bright white again
        {E + "[1m" + E + "[0;34mX", 1},  // the reset drops bold
        {E + "[31m" + E + "[mX", 4},     // ESC [m is not a reset
        {E + "[mX", 15},
        {E + "[2mX", 15},
        {E + "[7mX", 15},
        {E + "[8mX", 15},
        {E + "[22mX", 15},
        {E + "[4mX", 15},    // a lone 4 takes the m as its colour
        {E + "[4;31mX", 4},  // ... or the semicolon, and 31 still counts
        {E + "[3mX", 15},
        {E + "[0;38mX", 7},  // 3 with 8 or 9 is no colour
        {E + "[0;49mX", 7},
        {E + "[34;1;40mX", 9},
        {E + "mX", 15},       // final letter in the introducer's place
        {E + "[1;31fX", 15},  // f: consumed, nothing else
        {E + "[2JX", 15},
        {E + "[KX", 15},
        {E + "[?7hX", 15},
        {E + "[?7lX", 15},
        {E + "[5m" + E + "[0mX", 7},  // the reset also clears blink
    };
    for (const auto& c : cases) {
        auto t = vtest::rendertext(c.bytes);
        ASSERT_EQ(t.ch(0, 0), 'X') << c.bytes.substr(1);
        EXPECT_EQ(t.attr(0, 0), c.attr) << c.bytes.substr(1);
    }
}

TEST(AnsiMoves, WhereTheMarkerLandsAndWhereReadingEnds) {
    const std::string down3 = "\n\n\n";
    struct Case {
        const char* what;
        std::string bytes;
        int row, col;  // the X, -1 -1 when it is not shown
        uint32_t lastrow;
        uint32_t bufsize = 0;  // 0: as the text viewer works it out
    } cases[] = {
        {"up 2 from row 3", down3 + E + "[2AX", 1, 0, 1},
        {"up 3 from row 3", down3 + E + "[3AX", 0, 0, 0},
        {"up 5 from row 3: whole or not at all", down3 + E + "[5AX", 3, 0, 3},
        {"up 0 counts as 1", down3 + E + "[0AX", 2, 0, 2},
        {"up without number", down3 + E + "[AX", 2, 0, 2},
        {"up at row 0", E + "[AX", 0, 0, 0},
        {"forward to column 79", E + "[79CX", 0, 79, 1},
        {"forward 80 does nothing", E + "[80CX", 0, 0, 0},
        {"forward past 79 from 78", E + "[78C" + E + "[2CX", 0, 78, 0},
        {"back 1 from column 2", "ab" + E + "[1DX", 0, 1, 0},
        {"back 2 from column 2", "ab" + E + "[2DX", 0, 2, 0},
        {"back 1 from column 1", "a" + E + "[1DX", 0, 1, 0},
        {"back without number", "abc" + E + "[DX", 0, 2, 0},
        {"back 255 from column 6", "abcdef" + E + "[255DX", 0, 0, 0},
        {"back 255 from column 79", E + "[79C" + E + "[255DX", 0, 0, 0},
        {"back 255 from column 0", E + "[255DX", 0, 0, 0},
        {"back 254 from column 79", E + "[79C" + E + "[254DX", 0, 79, 1},
        {"back 256 from column 79 does nothing", E + "[79C" + E + "[256DX", 0, 79, 1},
        {"back 300 from column 79 does nothing", E + "[79C" + E + "[300DX", 0, 79, 1},
        {"back 256 from column 6 does nothing", "abcdef" + E + "[256DX", 0, 6, 0},
        {"back 2^32 - 1 from column 3 does nothing", "abc" + E + "[4294967295DX", 0, 3, 0},
        {"position 5;10", E + "[5;10HX", 4, 9, 4},
        {"position ;5 keeps the row", down3 + "abc" + E + "[;5HX", 3, 4, 3},
        {"position 5 keeps the column", "abc" + E + "[5HX", 4, 3, 4},
        {"position without numbers", down3 + "abc" + E + "[HX", 3, 3, 3},
        {"position 0;0", down3 + "abc" + E + "[0;0HX", 3, 3, 3},
        {"f is no position", E + "[5;10fX", 0, 0, 0},
        {"position counts from the top of the picture", E + "[40;1HX", 39, 0, 39},
        {"save, moves, restore", "\n\nab" + E + "[s" + E + "[10;40H" + E + "[3Bq" + E + "[uX", 2, 2,
         2},
        {"restore without save", "\n\nab" + E + "[uX", 0, 0, 0},
        {"down to the last row of the area", E + "[24BX", 24, 0, 24, 4000},
        {"down past the area does nothing", E + "[25BX", 0, 0, 0, 4000},
        {"down 0 counts as 1", E + "[0BX", 1, 0, 1},
        {"down by an estimated area", E + "[1000BX", 0, 0, 0},  // 2 * 9 + 4000 bytes: 25 rows
        {"81st character wraps", repeat("a", 80) + "X", 1, 0, 1},
        {"80 characters and CR LF leave an empty row", repeat("a", 80) + "\r\nX", 2, 0, 2},
        {"LF keeps the column", "ABC\nX", 1, 3, 1},
        {"CR goes to column 0", "ABC\rX", 0, 0, 0},
        {"TAB without ESC is one space", "\tX", 0, 1, 0},
        {"20 bytes without a final letter vanish", E + "[" + repeat("1", 19) + "X", 0, 0, 0},
        {"20 bytes ending in m are carried out", E + "[0;0;0;0;0;0;0;0;31mX", 0, 0, 0},
        {"Ctrl-Z inside a sequence drops it",
         E + "[3\x1a"
             "CX",
         0, 1, 0},
        {"Ctrl-Z outside a sequence ends the picture", "ab\x1aX", -1, -1, 0},
        {"Ctrl-Z ends it also after a wrap", repeat("a", 80) + "\x1a\nX", -1, -1, 1},
        {"end of file inside a sequence", "X\n" + E + "[1;3", 0, 0, 1},
        {"ESC, ESC: the second is a byte of the first", E + E + "[31mX", 0, 0, 0},
        {"2499 LFs reach the last row", repeat("\n", 2499) + "X", 2499, 0, 2499},
        {"the 2500th LF ends the picture", repeat("\n", 2500) + "X", -1, -1, 2499},
        {"the wrap on row 2499 ends the picture", repeat("\n", 2499) + repeat("a", 80) + "X", -1,
         -1, 2499},
    };
    for (const auto& c : cases) {
        expect_x_at(vtest::rendertext(c.bytes, c.bufsize), c.row, c.col, c.lastrow, c.what);
    }
}

// The converter's grids of other widths: the wrap, C, H's clamp and the rows
// all follow the width, while D's 255 and the picture area's rows keep their
// rules.
TEST(AnsiMoves, OnGridsOfOtherWidths) {
    struct Case {
        const char* what;
        uint32_t columns;
        std::string bytes;
        int row, col;
        uint32_t lastrow;
    } cases[] = {
        {"the 160th character stays on row 0", 160, repeat("a", 159) + "X", 0, 159, 1},
        {"the 161st wraps", 160, repeat("a", 160) + "X", 1, 0, 1},
        {"80 characters do not wrap at 160", 160, repeat("a", 80) + "X", 0, 80, 0},
        {"the 41st wraps at 40", 40, repeat("a", 40) + "X", 1, 0, 1},
        {"one column: every character a row", 1, "abX", 2, 0, 3},
        {"forward to the last column", 160, E + "[159CX", 0, 159, 1},
        {"forward past it does nothing", 160, E + "[160CX", 0, 0, 0},
        {"forward 79 does nothing at 40", 40, E + "[79CX", 0, 0, 0},
        {"forward 1 does nothing at 1", 1, E + "[CX", 0, 0, 1},
        {"position within 160", 160, E + "[3;120HX", 2, 119, 2},
        {"position clamps at 160", 160, E + "[3;999HX", 2, 159, 3},
        {"position clamps at 255", 255, E + "[1;300HX", 0, 254, 1},
        {"position clamps at 40", 40, E + "[1;80HX", 0, 39, 1},
        {"back 255 still goes to column 0", 255, E + "[200C" + E + "[255DX", 0, 0, 0},
        {"down to the last row of the area", 160, E + "[24BX", 24, 0, 24},
        {"down past the area does nothing", 160, E + "[25BX", 0, 0, 0},
        {"1249 LFs reach the last row of 160", 160, repeat("\n", 1249) + "X", 1249, 0, 1249},
        {"the 1250th LF ends it", 160, repeat("\n", 1250) + "X", -1, -1, 1249},
        {"784 rows at 255", 255, repeat("\n", 784) + "X", -1, -1, 783},
        {"2500 rows at 40", 40, repeat("\n", 2499) + "X", 2499, 0, 2499},
    };
    for (const auto& c : cases) {
        expect_x_at(vtest::renderwide(c.bytes, c.columns), c.row, c.col, c.lastrow, c.what);
    }
}

TEST(AnsiSequences, DroppedAndCarriedOutSequencesShowNothingOfThemselves) {
    // The 20-byte limit: the bytes vanish, the 21st is shown, and the picture
    // goes on in the old colours.
    auto over = vtest::rendertext(E + "[" + repeat("4", 19) + "mX");
    EXPECT_EQ(over.ch(0, 0), 'm');
    EXPECT_EQ(over.attr(0, 0), 15);
    EXPECT_EQ(over.ch(0, 1), 'X');
    EXPECT_EQ(over.ch(0, 2), ' ');

    auto exact = vtest::rendertext(E + "[0;0;0;0;0;0;0;0;31mX");
    EXPECT_EQ(exact.attr(0, 0), 4);

    // ESC [ 3 Ctrl-Z C D: the C and D follow in the next columns.
    auto ctrlz = vtest::rendertext(E +
                                   "[3\x1a"
                                   "CD");
    EXPECT_EQ(std::string({char(ctrlz.ch(0, 0)), char(ctrlz.ch(0, 1)), char(ctrlz.ch(0, 2))}),
              "CD ");
    EXPECT_EQ(ctrlz.attr(0, 0), 15);

    // Control codes other than the four are glyphs.
    auto glyphs = vtest::rendertext(std::string("\x01\x07\x08\x00\xff", 5));
    EXPECT_EQ(glyphs.ch(0, 0), 1);
    EXPECT_EQ(glyphs.ch(0, 1), 7);
    EXPECT_EQ(glyphs.ch(0, 2), 8);
    EXPECT_EQ(glyphs.ch(0, 3), 0);
    EXPECT_EQ(glyphs.ch(0, 4), 255);
}

// The interpreter fed byte by byte (the text viewer at a modem's pace) and
// stopped anywhere holds what a file of the bytes so far draws: through a
// sequence cut in two, one dropped by Ctrl-Z or its length, moves, wraps and
// the Ctrl-Z that ends the picture, after which bytes are ignored.
TEST(AnsiStream, StoppedAfterAnyByteIsTheFileOfTheBytesSoFar) {
    const std::string pic = E + "[1;33;44mAB\r\n" + E +
                            "[3\x1a"
                            "C" +
                            E + "[" + repeat("4", 19) + "mD\t" + E + "[5A" + E + "[2BE" + E + "[s" +
                            repeat("=", 85) + E + "[uF" + E + "[10;70H" + E + "[0;5;32mG\n\x1aHIJ";
    const uint32_t bufsize = 2 * static_cast<uint32_t>(pic.size()) + 4000;
    std::vector<uint8_t> grid(murvex::textgridbytes, vtest::filler);
    for (uint32_t i = 0; i < bufsize; ++i) grid[i] = i % 2 ? 15 : 32;
    murvex::AnsiStream in(murvex::textgrid(grid.data(), bufsize), true);
    const std::size_t ctrlz = pic.find('\x1a', pic.find("G\n"));
    for (std::size_t k = 1; k <= pic.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(in.feed(static_cast<uint8_t>(pic[k - 1])), k <= ctrlz);
        const auto file = vtest::rendertext(pic.substr(0, k), bufsize);
        ASSERT_TRUE(grid == file.grid);
        EXPECT_EQ(in.row(), file.lastrow);
    }
    EXPECT_EQ(in.row(), 10u);
    EXPECT_EQ(in.col(), 70u);
}

TEST(AnsiTab, IsASpaceOnlyInFilesWithoutEsc) {
    struct Case {
        std::string bytes;
        uint8_t ch, attr;
    } cases[] = {
        {"\tX", ' ', 15},
        {"\tX" + E + "[m", 9, 15},  // the ESC after the TAB still counts
        {E + "[32m\tX", 9, 2},
        {"\tX" + E, 9, 15},  // a lone ESC at the very end too
    };
    for (const auto& c : cases) {
        auto t = vtest::rendertext(c.bytes);
        EXPECT_EQ(t.ch(0, 0), c.ch) << c.bytes;
        EXPECT_EQ(t.attr(0, 0), c.attr) << c.bytes;
        EXPECT_EQ(t.ch(0, 1), 'X') << c.bytes;
    }
}

TEST(AnsiPrescan, FindsEscAndCountsLineEnds) {
    struct Case {
        std::string bytes;
        murvex::Prescan how;
        bool hasesc;
        uint32_t lines;
    } cases[] = {
        {"", murvex::Prescan::toesc, false, 0},
        {"a\r\nb\r\nc", murvex::Prescan::toesc, false, 2},
        {"a\n\x1a\n\n", murvex::Prescan::toesc, false, 3},           // Ctrl-Z does not stop it
        {"\n\n" + E + "[m\n\n\n", murvex::Prescan::toesc, true, 2},  // stops at the ESC
        {"\n\n" + E + "[m\n\n\n", murvex::Prescan::whole, true, 5},
        {"\n\x1a\n" + E, murvex::Prescan::whole, true, 2},
    };
    for (const auto& c : cases) {
        vtest::PictureFile pic(c.bytes);
        con::File* f = con::fopen(pic.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        bool hasesc = !c.hasesc;
        uint32_t lines = 12345;
        murvex::prescan(f, c.how, hasesc, lines);
        con::fclose(f);
        EXPECT_EQ(hasesc, c.hasesc) << c.bytes;
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
}

// The pre-scan reads blocks and passes over holes; it must answer as a read
// of every byte does, wherever the ESCs and LFs fall: on the edges of the
// blocks it reads, after holes, after the count that settles the answer.
TEST(AnsiPrescan, BlocksHolesAndEarlyStopsAnswerAsEveryByteRead) {
    constexpr uint64_t block = con::FileReader::block;
    struct Piece {
        uint64_t at;
        std::string bytes;
    };
    struct Case {
        const char* what;
        uint64_t size;  // the rest is a hole
        std::vector<Piece> pieces;
    };
    std::mt19937 random(15);
    std::string noise(3 * block + 1234, '\0');
    for (char& b : noise) {
        const uint32_t r = random() % 64;
        b = r == 0 ? '\x1b' : r < 9 ? '\n' : static_cast<char>(random());
    }
    std::string sparse_noise = noise;  // few ESCs and LFs: the count runs on
    for (char& b : sparse_noise)
        if ((b == '\x1b' || b == '\n') && random() % 200 != 0) b = 'x';
    const Case cases[] = {
        {"LFs on both sides of a block edge, ESC in the third",
         3 * block,
         {{block - 1, "\n\n"}, {2 * block + 5, E}}},
        {"nothing but a hole", 10 * block, {}},
        {"an ESC at the very end, after a hole", 40 * block + 7, {{40 * block + 6, E}}},
        {"LFs after a hole, then an ESC",
         20 * block,
         {{9 * block, std::string(400, '\n')}, {19 * block, E}}},
        {"an ESC, then 400 LFs after a hole",
         20 * block,
         {{0, E}, {9 * block, std::string(400, '\n')}}},
        {"a file ending in a hole", 5 * block, {{3, "\n\n\n" + E + "\n"}}},
        {"noise across blocks", noise.size(), {{0, noise}}},
        {"sparse noise across blocks", sparse_noise.size(), {{0, sparse_noise}}},
        {"sparse noise after a hole", 7 * block + sparse_noise.size(), {{7 * block, sparse_noise}}},
    };
    vtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir.path() / "PIC.VRK").string();
        std::string bytes(c.size, '\0');  // what a read of every byte sees
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.size)), 0);
        for (const Piece& p : c.pieces) {
            ASSERT_EQ(pwrite(fd, p.bytes.data(), p.bytes.size(), static_cast<off_t>(p.at)),
                      static_cast<ssize_t>(p.bytes.size()));
            bytes.replace(p.at, p.bytes.size(), p.bytes);
        }
        ::close(fd);
        for (Prescan how : {Prescan::toesc, Prescan::whole})
            for (uint32_t enough : {UINT32_MAX, 375u, 342u, 1u, 0u}) {
                bool hasesc = false;
                uint64_t n = 0;
                for (char b : bytes) {
                    if (b == 27) {
                        hasesc = true;
                        if (how == Prescan::toesc) break;
                    } else if (b == 10) {
                        ++n;
                    }
                }
                con::File* f = con::fopen(path.c_str(), "rb");
                ASSERT_NE(f, nullptr);
                bool got_esc = !hasesc;
                uint32_t lines = 12345;
                prescan(f, how, got_esc, lines, enough);
                EXPECT_EQ(con::ferror(f), 0);
                con::fclose(f);
                EXPECT_EQ(got_esc, hasesc)
                    << (how == Prescan::toesc ? "toesc" : "whole") << ", " << enough;
                EXPECT_EQ(lines, std::min<uint64_t>(n, enough))
                    << (how == Prescan::toesc ? "toesc" : "whole") << ", " << enough;
            }
    }
}

}  // namespace
