// Wide and tall pictures as --export and the gallery read and draw them:
// every row an ANSI reaches, up to the most cells a picture may have, in
// the scene's reading and at any width; the DOS reading keeps the text
// viewer's 2,500 rows at 80 columns; XBins hundreds of columns wide drawn
// whole; and what is refused says which limit it passes.
#include <gtest/gtest.h>

#include <string>

#include "murvex/convert/commands.h"
#include "murvex/convert/converted.h"
#include "murvex/convert/messages.h"
#include "murvex/convert/picture.h"
#include "murvex/formats/picture.h"
#include "murvex/sauce_record.h"
#include "support/format_writers.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using vtest::TempDir;

// `rows` lines of `width` letters, the last ending its line too; narrower
// than the grid, so no line wraps before its line end.
std::string lines(uint32_t rows, uint32_t width) {
    std::string out;
    for (uint32_t r = 0; r < rows; ++r) out += std::string(width, 'x') + "\r\n";
    return out;
}

TEST(WideAndTall, EveryRowIsReadUpToTheMostCells) {
    TempDir dir;
    vtest::SauceRecord wide;
    wide.picture = lines(1000, 419);
    wide.tinfo[0] = 420;
    wide.tinfo[1] = 1000;
    dir.write("WIDE.ANS", wide.bytes());
    dir.write("TALL.ANS", lines(3000, 79));
    struct Case {
        const char* what;
        const char* file;
        bool sauce;
        uint32_t columns;  // 0: the reading's own
        uint32_t rows, width;
    };
    const Case cases[] = {
        // The text viewer's grid, as the DOS program reads it.
        {"80 columns, DOS", "TALL.ANS", false, 0, 2500, 80},
        {"80 columns, the scene's", "TALL.ANS", true, 0, 3000, 80},
        {"420 columns by record", "WIDE.ANS", true, 0, 1000, 420},
        {"420 columns by option", "WIDE.ANS", false, 420, 1000, 420},
        // A grid of 65,535 columns holds the most cells' 32 rows: each
        // line its own row, 1000 of them cut at 32.
        {"the widest", "WIDE.ANS", false, murvex::picturecolumnsmax, 32, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        murvex::ConvertOptions o;
        o.sauce = c.sauce;
        if (c.columns) o.look.columns = c.columns, o.columnsset = true;
        murvex::Converted out;
        std::string why, note;
        ASSERT_EQ(murvex::readconverted((dir.path() / c.file).string(), o, out, why, note), 0)
            << why;
        EXPECT_EQ(out.rows, c.rows);
        EXPECT_EQ(out.look.columns, c.width);
        EXPECT_EQ(out.cells.size(), std::size_t{c.rows} * c.width * 2);
    }
}

// An XBin 420 columns wide, each cell a block in the colour of its column:
// the PNG shows all of them.
TEST(WideAndTall, AnXBinOfHundredsOfColumnsIsDrawnWhole) {
    TempDir dir;
    vtest::XBinFile x;
    x.width = 420;
    x.height = 2;
    for (uint32_t i = 0; i < 840; ++i) {
        x.data += '\xdb';
        x.data += static_cast<char>(1 + i % 420 % 15);
    }
    dir.write("WIDE.XB", x.bytes());
    const std::string out = (dir.path() / "OUT.PNG").string();
    ASSERT_EQ(murvex::exportcommand({out, (dir.path() / "WIDE.XB").string()}), 0);
    const vtest::PngImage png = vtest::read_png(vtest::read_file(out));
    ASSERT_EQ(png.frame.width, 420 * 9);
    ASSERT_EQ(png.frame.height, 32);
    for (int col : {0, 255, 256, 419})
        EXPECT_EQ(png.frame.at(col * 9 + 3, 20), 1 + col % 15) << "column " << col;
}

// The limits said with both numbers, at their edges.
TEST(WideAndTall, ARefusalSaysWhatIsOverWhichLimit) {
    struct Case {
        uint64_t width, height;
        std::string why;
    };
    const Case cases[] = {
        {8000, 16000, ""},
        {720, 177'777, ""},
        {8001, 16000, "8,001x16,000 pixels, 128,016,000: at most 128,000,000"},
        {589'815, 224, "589,815x224 pixels, 132,118,560: at most 128,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(murvex::imagerefusal(c.width, c.height), c.why) << c.width << "x" << c.height;

    // A picture of 65,535 columns and 14 rows: over the pixels, refused
    // before anything is drawn; a wider grid is no option.
    TempDir dir;
    dir.write("PIC.ANS", lines(14, 1));
    const std::string out = (dir.path() / "OUT.PNG").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(murvex::exportcommand({out, "--columns", "65535", (dir.path() / "PIC.ANS").string()}),
              2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "murvex: the PNG image would be 589,815x224 pixels, 132,118,560: at most "
              "128,000,000; see murvex --help\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(murvex::exportcommand({out, "--columns", "65536", (dir.path() / "PIC.ANS").string()}),
              2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "murvex: --columns takes a whole number from 1 to 65,535; see murvex --help\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(murvex::grouped(0), "0");
    EXPECT_EQ(murvex::grouped(999), "999");
    EXPECT_EQ(murvex::grouped(1000), "1,000");
    EXPECT_EQ(murvex::grouped(128'000'000), "128,000,000");
}

}  // namespace
