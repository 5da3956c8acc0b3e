// The text viewer on pictures other than plain ANSI: cells of the other
// formats, ANSI wider than the screen, and files that are no text picture.
#include <gtest/gtest.h>

#include <string>

#include "murvex/picture_fixture.h"
#include "murvex/sauce_record.h"
#include "murvex/textview/viewtext.h"
#include "support/format_writers.h"
#include "support/run.h"

namespace {

using vtest::TempDir;

vtest::RunResult view(const TempDir& dir, const std::string& keys,
                      std::map<std::string, std::string> env = {}, bool sauce = false) {
    vtest::RunOptions o{keys, std::move(env)};
    o.args = {"--mask", "*.*"};  // the pictures here are no .VRK files
    if (sauce) o.args.push_back("--sauce");
    return vtest::run(MURVEX_BIN, dir.path(), o);
}

// A BIN `columns` wide whose cell in row r, column c holds character c and
// attribute r + 1: every screen tells where in the picture it stands.
std::string numbered_bin(uint32_t columns, uint32_t rows) {
    vtest::SauceRecord r;
    r.picture.clear();
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < columns; ++col) {
            r.picture += static_cast<char>(col);
            r.picture += static_cast<char>(row + 1);
        }
    r.type(5, static_cast<uint8_t>(columns / 2), {0, 0, 0, 0});
    return r.bytes();
}

// The first column and row a browsing screen shows, from its top left cell.
struct Place {
    int left, top;
};
Place place(const vtest::Snapshot& s) { return {s.ch(1, 1), s.attr(1, 1) - 1}; }

TEST(TextViewerFormats, AWidePicturePansAcrossItsColumnsATabStopAKey) {
    TempDir dir;
    dir.write("WIDE.BIN", numbered_bin(160, 30));
    // Browse on: each snapshot shows the screen before its key.
    auto r = view(dir,
                  "b Enter Right Right Right Right Right Right Right Right Right Right Right "
                  "Left End Home Down Left Left Esc Esc");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Place expected[] = {
        {0, 0},  {8, 0},  {16, 0}, {24, 0}, {32, 0}, {40, 0},
        {48, 0}, {56, 0}, {64, 0}, {72, 0}, {80, 0}, {80, 0},  // the right edge: no further
        {72, 0}, {72, 5},                                      // End keeps the columns
        {72, 0}, {72, 1}, {64, 1}, {56, 1}};
    const auto names = vtest::snapshot_names(r);
    ASSERT_EQ(names.size(), 3u + std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        const auto s = vtest::snapshot(r, names[i + 2]);
        EXPECT_EQ(place(s).left, expected[i].left);
        EXPECT_EQ(place(s).top, expected[i].top);
        // The whole row is the picture's, 80 columns of it in order.
        EXPECT_EQ(s.ch(80, 1), expected[i].left + 79);
        EXPECT_EQ(s.attr(80, 25), expected[i].top + 25);
    }
}

TEST(TextViewerFormats, APictureOfTheScreensWidthOrLessStandsStillSideways) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int width;  // columns the picture fills
    } cases[] = {
        {"SCREEN.BIN", numbered_bin(80, 30), 80},
        {"NARROW.XB",
         [] {
             vtest::XBinFile x;
             x.width = 40;
             x.height = 3;
             for (int i = 0; i < 40 * 3; ++i) x.data += std::string{'N', '\x1c'};
             return x.bytes();
         }(),
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.bytes);
        auto r = view(dir, "b Enter Right Left Esc Esc");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto first = vtest::snapshot(r, "0003");
        EXPECT_EQ(first.vram, vtest::snapshot(r, "0004").vram);
        EXPECT_EQ(first.vram, vtest::snapshot(r, "0005").vram);
        if (c.width < 80) {
            EXPECT_EQ(first.ch(c.width, 1), 'N');
            EXPECT_EQ(first.attr(c.width, 3), 0x1c);
            EXPECT_EQ(first.ch(c.width + 1, 1), ' ');  // the rest of the row is blank
            EXPECT_EQ(first.attr(80, 4), 15);
        } else {
            EXPECT_EQ(first.ch(80, 1), 79);
        }
        std::filesystem::remove(dir.path() / c.name);  // one picture listed at a time
    }
}

// ANSI whose record gives more than 80 columns wraps, under --sauce, where
// the record says, and the screen shows 80 of them; the last stop shows the
// right edge.
TEST(TextViewerFormats, WideAnsiWrapsAtItsRecordsWidthAndPans) {
    TempDir dir;
    vtest::SauceRecord rec;
    rec.tinfo[0] = 132;
    rec.picture.clear();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 132; ++col)
            rec.picture += static_cast<char>('A' + (row * 132 + col) % 26);
    dir.write("WIDE.ANS", rec.bytes());
    auto r =
        view(dir, "b Enter Right Right Right Right Right Right Right Right Left Esc Esc", {}, true);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const int lefts[] = {0, 8, 16, 24, 32, 40, 48, 52, 52, 48};
    const auto names = vtest::snapshot_names(r);
    ASSERT_EQ(names.size(), 3u + std::size(lefts));
    for (std::size_t i = 0; i < std::size(lefts); ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        const auto s = vtest::snapshot(r, names[i + 2]);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(s.ch(1, row + 1), 'A' + (row * 132 + lefts[i]) % 26) << row;
        EXPECT_EQ(s.ch(80, 2), 'A' + (132 + lefts[i] + 79) % 26);
    }
}

// A paced drawing of wide ANSI (under --sauce) shows the first 80 columns;
// the cursor, past them, waits at the screen's right edge.
TEST(TextViewerFormats, WideAnsiAtAModemsPaceShowsTheFirstColumns) {
    TempDir dir;
    vtest::SauceRecord rec;
    rec.tinfo[0] = 160;
    rec.picture = "\x1b[1;33m" + std::string(100, 'y');
    dir.write("WIDE.ANS", rec.bytes());
    const std::string pic = rec.picture;
    auto r = view(dir, "Enter after:95 x Esc Esc", {{"VORK_BAUD", "2400"}}, true);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto half = vtest::snapshot(r, "0002");
    const long bytes = half.number("clock_ms") * 2400 / 10000;
    ASSERT_GT(bytes, 7 + 80);  // past the screen's width, still drawing
    ASSERT_LT(bytes, static_cast<long>(pic.size()));
    EXPECT_EQ(half.text(1), std::string(80, 'y'));
    EXPECT_EQ(half.list("cursor"), (std::vector<long>{80, 1}));
}

TEST(TextViewerFormats, AFileThatIsNoTextPictureGetsOneLineAndAKeyBack) {
    TempDir dir;
    // Each would draw red cells if it were read as ANSI.
    const std::string red = "\x1b[41mRED RED RED\r\n";
    vtest::SauceRecord gifrecord;  // the record's type alone says what it is
    gifrecord.picture = red;
    gifrecord.type(2, 0, {320, 200, 0, 0});
    vtest::XBinFile badxbin;
    badxbin.width = 0;
    badxbin.data = red;
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"LOGO.PNG", std::string("\x89PNG\r\n\x1a\n", 8) + red, "a PNG image, not a text picture"},
        {"LOGO.VRK", "GIF89a" + red, "a GIF image, not a text picture"},
        {"PHOTO.JPG", "\xff\xd8\xff\xe0" + red, "a JPEG image, not a text picture"},
        {"MENU.RIP", "\r\n!|1K|" + red, "a RIPscrip file, not a text picture"},
        {"SONG.XM", "Extended Module: " + red, "a tracker module, not a text picture"},
        {"TYPED.ANS", gifrecord.bytes(), "a GIF image, not a text picture"},
        {"ZERO.XB", badxbin.bytes(),
         "not readable as XBin: an empty picture (its header gives 0 columns)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.bytes);
        auto r = view(dir, "b Enter x Esc");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto s = vtest::snapshot(r, "0003");
        EXPECT_EQ(s.text(2, 3, 14), "Loading file");
        EXPECT_EQ(s.text(3), c.line + std::string(80 - std::string(c.line).size(), ' '));
        EXPECT_EQ(s.attr(1, 3), 2);
        for (int row = 4; row <= 25; ++row) EXPECT_EQ(s.text(row), std::string(80, ' ')) << row;
        EXPECT_EQ(s.attr(40, 10), 2);
        // The key took us back to the menu.
        EXPECT_EQ(vtest::snapshot(r, "0004").text(2, 11, 15), "Speed");
        std::filesystem::remove(dir.path() / c.name);
    }
}

// More rows than the 400,000-byte grid holds at the picture's width: the
// rows past its last are cut, and End shows the last one the grid holds.
TEST(TextViewerFormats, APictureTallerThanTheGridIsCutAtItsLastRow) {
    TempDir dir;
    vtest::XBinFile x;
    x.width = 160;
    x.height = 1300;  // the grid holds 1250 rows of 160 columns
    x.flags = 4;      // packed: a few bytes a row
    for (uint32_t row = 0; row < x.height; ++row)
        for (int count : {64, 64, 32})
            x.data += vtest::xbin_run(3, count) + static_cast<char>(row & 0xFF) +
                      static_cast<char>(row >> 8 | 0x10);
    dir.write("TALL.XB", x.bytes());
    auto r = view(dir, "b Enter End Right Esc Esc");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto top = vtest::snapshot(r, "0003");
    EXPECT_EQ(top.ch(1, 1), 0);
    EXPECT_EQ(top.ch(1, 25), 24);
    const auto end = vtest::snapshot(r, "0004");
    EXPECT_EQ(end.ch(1, 1), 1225 & 0xFF);
    EXPECT_EQ(end.ch(80, 25), 1249 & 0xFF);
    EXPECT_EQ(end.attr(80, 25), 1249 >> 8 | 0x10);
    EXPECT_EQ(vtest::snapshot(r, "0005").attr(1, 25), 1249 >> 8 | 0x10);
}

// The part of the grid a wide picture's load blanks stays inside the grid,
// however large the file the viewer takes.
TEST(TextViewerFormats, ThePictureAreaNeverPassesTheGrid) {
    for (uint32_t columns : {80u, 132u, 160u, 255u}) {
        const murvex::TextGridShape shape = murvex::textgridshape(columns);
        EXPECT_LE(murvex::picturearea(true, 198000, 0, shape), shape.bytes) << columns;
        EXPECT_LE(murvex::picturearea(false, 198000, 198000, shape), shape.bytes) << columns;
    }
}

}  // namespace
