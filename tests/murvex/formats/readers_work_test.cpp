// The readers of pictures drawn as streams of codes are bounded in time as
// in memory: a code that costs far more than its bytes (a clear after a
// jump far down, again and again) is made cheap, and the canvas's budget of
// work for the file's size stops whatever still costs too much.
#include <gtest/gtest.h>

#include <string>

#include "murvex/formats/canvas.h"
#include "murvex/formats/readfile.h"

namespace {

using murvex::Format;
using murvex::Picture;

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each of these, costly for its size, is read whole within the budget; each
// ends with an 'Z' drawn at row `row`, column 0, below blank rows.
TEST(ReaderWork, CodesThatRedrawTheCanvasAreReadWithinItsBudget) {
    struct Case {
        const char* what;
        Format format;
        std::string data;
        uint32_t row;
    };
    const Case cases[] = {
        // A jump to row 255, a cell there, a clear: 255 rows rebuilt each 6
        // bytes if a clear cost the rows drawn.
        {"Avatar jump, draw, clear", Format::avatar,
         repeated("\x16\x08\xFF\x01X\x0C", 20000) + "\x16\x08\x05\x01Z", 4},
        // The same with a run of 255 cells after each jump.
        {"Avatar jump, repeat, clear", Format::avatar,
         repeated(std::string("\x16\x08\xFF\x01\x19X\xFF\x0C", 8), 20000) + "\x16\x08\x03\x01Z", 2},
        // Clears to the line's end on a row far down, after a clear.
        {"Avatar clear to the end", Format::avatar,
         "\x16\x08\xFF\x01X" + repeated("\x16\x07\x0C\x16\x08\xFF\x01X", 20000) +
             "\x0C\x16\x08\x02\x01Z",
         1},
        // PCBoard's clear after many line ends.
        {"PCBoard lines then clear", Format::pcboard,
         repeated(std::string(250, '\n') + "X@CLS@", 2000) + "\n\nZ", 2},
    };
    for (const Case& c : cases) {
        Picture p;
        const std::string why = murvex::readformat(c.format, c.data, {}, p);
        EXPECT_EQ(why, "") << c.what;
        ASSERT_EQ(p.height, c.row + 1) << c.what;
        EXPECT_EQ(p.cells.at(std::size_t{c.row} * p.width * 2), 'Z') << c.what;
        // Rows above it, drawn before the last clear, read as never written.
        EXPECT_EQ(p.cells.at(0), ' ') << c.what;
        EXPECT_EQ(p.cells.at(1), 7) << c.what;
    }
}

// What the work counts: the jump-draw-clear loop above costs a row a round,
// not the rows it jumped over.
TEST(ReaderWork, AClearCostsOnlyTheRowsWrittenAfterIt) {
    Picture p;
    murvex::Canvas c(p, 80, 7, false, murvex::canvaswork(0));
    constexpr int rounds = 1000;
    for (int i = 0; i < rounds; ++i) {
        c.moveto(254, 0);
        c.put('X', 7);
        c.clear();
    }
    EXPECT_EQ(c.finish(), "");
    // The first round makes the 255 rows; each blanks one row and draws a cell.
    EXPECT_LE(c.work(), 255u * 80 + rounds * (80 + 2));
}

// Once its work is spent a canvas takes nothing more, and the reading says so.
TEST(ReaderWork, ACanvasStopsWhenItsWorkIsSpent) {
    // 2000 cells on 25 rows cost 6000: each row made, blanked and drawn.
    for (const uint64_t budget : {uint64_t{1000}, uint64_t{100000}}) {
        Picture p;
        murvex::Canvas c(p, 80, 7, false, budget);
        for (int i = 0; i < 2000 && c.room(); ++i) c.put('A', 7);
        const bool enough = budget > 6000;
        EXPECT_EQ(c.spent(), !enough) << budget;
        // The last cell may make and blank its row.
        EXPECT_LE(c.work(), budget + 2 * 80 + 1) << "written on after the budget";
        const std::string why = c.finish();
        EXPECT_EQ(why.empty(), enough) << why;
        if (!enough) {
            EXPECT_NE(why.find("more drawing than murvex does"), std::string::npos);
        }
    }
}

}  // namespace
