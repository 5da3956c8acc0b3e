// The interpreter's scene reading: TAB stops, PabloDraw's t sequence and
// xterm's colours named by number, each cell keeping its exact colour and
// the nearest attribute; and the DOS reading of the same bytes unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "murvex/ansi/scenecolours.h"
#include "murvex/picture_fixture.h"

namespace {

using murvex::attributecolour;
using vtest::E;

constexpr uint32_t none = attributecolour;

struct ScenePicture {
    vtest::TextPicture text;
    std::vector<uint32_t> own;  // AnsiTarget::owncolours
    uint32_t columns = 80;
    uint32_t fg(uint32_t row, uint32_t col) const { return at(row, col, 0); }
    uint32_t bg(uint32_t row, uint32_t col) const { return at(row, col, 1); }

private:
    uint32_t at(uint32_t row, uint32_t col, int which) const {
        return own.empty() ? none : own[(row * columns + col) * 2 + which];
    }
};

// The converter's text grid in the scene's reading.
ScenePicture renderscene(const std::string& bytes, uint32_t columns = 80) {
    vtest::PictureFile pic(bytes);
    const murvex::TextGridShape shape = murvex::textgridshape(columns);
    ScenePicture s;
    s.columns = shape.columns;
    vtest::TextPicture& t = s.text;
    t.rowbytes = shape.rowbytes;
    t.bufsize = shape.bytes;
    t.grid.assign(shape.bytes, 0);
    for (uint32_t i = 0; i < t.bufsize; ++i) t.grid[i] = i % 2 ? 15 : 32;
    murvex::AnsiTarget grid = murvex::textgrid(t.grid.data(), t.bufsize, shape);
    grid.scene = true;
    grid.owncolours = &s.own;
    con::File* f = con::fopen(pic.path().c_str(), "rb");
    t.lastrow = murvex::renderansi(f, grid, true);
    con::fclose(f);
    return s;
}

TEST(SceneColours, CellsKeepTheColourEachSequenceNames) {
    struct Case {
        std::string bytes;  // the X is drawn at row 0, column 0
        int attr;
        uint32_t fg, bg;
    } cases[] = {
        {E + "[1;255;0;0tX", 0x04, 0xFF0000, none},  // PabloDraw's foreground
        {E + "[0;0;0;255tX", 0x1F, none, 0x0000FF},  // ... and background
        {E + "[1;300;0;0tX", 0x04, 0xFF0000, none},  // a level past 255 is 255
        {E + "[2;255;0;0tX", 0x0F, none, none},      // neither: consumed alone
        {E + "[1;255;0tX", 0x0F, none, none},        // too few levels
        {E + "[38;5;196mX", 0x04, 0xFF0000, none},   // the cube's red
        {E + "[38;5;110mX", 0x07, 0x87AFD7, none},   // the cube's middle
        {E + "[38;5;16mX", 0x00, 0x000000, none},    // the cube's first
        {E + "[38;5;232mX", 0x00, 0x080808, none},   // the greys' first
        {E + "[38;5;255mX", 0x0F, 0xEEEEEE, none},   // ... and last
        {E + "[38;5;9mX", 0x0C, none, none},         // the VGA's own bright red
        {E + "[48;5;4mX", 0x1F, none, none},         // the VGA's own blue
        {E + "[48;5;12mX", 0x1F, none, 0x5555FF},    // bright: no attribute bit
        {E + "[38;5;256mX", 0x0F, none, none},       // out of range: consumed alone
        {E + "[48;2;1;2mX", 0x0F, none, none},       // cut short: consumed alone
        {E + "[38;2;1;2;3;48;2;200;100;50mX", 0x60, 0x010203, 0xC86432},
        {E + "[0;1;5;38;2;255;255;255;48;2;10;20;30mX", 0x8F, 0xFFFFFF, 0x0A141E},
        {E + "[38;2;1;2;3m" + E + "[31mX", 0x04, none, none},  // the sixteen again
        {E + "[48;2;1;2;3m" + E + "[0mX", 0x07, none, none},   // reset
        {E + "[1;31mX", 0x0C, none, none},  // the sixteen as the DOS reading reads them
        {E + "[10mX", 0x07, none, none},    // ... digit by digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(1));
        const ScenePicture s = renderscene(c.bytes);
        ASSERT_EQ(s.text.ch(0, 0), 'X');
        EXPECT_EQ(s.text.attr(0, 0), c.attr);
        EXPECT_EQ(s.fg(0, 0), c.fg);
        EXPECT_EQ(s.bg(0, 0), c.bg);
        // The table is made only for a picture with a colour of its own.
        EXPECT_EQ(s.own.empty(), c.fg == none && c.bg == none);
    }
    // A sequence without a final letter is dropped at 64 bytes, and the
    // byte after them is drawn.
    const ScenePicture lost = renderscene(E + "[" + std::string(63, '1') + "X");
    EXPECT_EQ(lost.text.ch(0, 0), 'X');
    EXPECT_EQ(lost.text.attr(0, 0), 0x0F);
    // A cell drawn over in the sixteen colours loses the colour it had.
    const ScenePicture over = renderscene(E + "[38;2;9;9;9mAB" + E + "[1;1H" + E + "[0mX");
    EXPECT_EQ(over.fg(0, 0), none);
    EXPECT_EQ(over.fg(0, 1), 0x090909u);
}

// The issue's own picture: the scene reads one red row, the DOS reading
// stays the DOS program's (t is no final letter there: the H after it is,
// a move to the last column).
TEST(SceneColours, PabloDrawsSequenceEndsAtItsTOnlyInTheScenesReading) {
    const std::string bytes = E + "[1;255;0;0tHELLO WORLD";
    const ScenePicture s = renderscene(bytes);
    for (uint32_t c = 0; c < 11; ++c) {
        EXPECT_EQ(s.text.ch(0, c), std::string("HELLO WORLD")[c]);
        EXPECT_EQ(s.fg(0, c), 0xFF0000u);
    }
    const vtest::TextPicture dos = vtest::rendertext(bytes);
    EXPECT_EQ(dos.ch(0, 79), 'E');
    EXPECT_EQ(dos.ch(1, 0), 'L');
}

TEST(SceneTabs, ATabMovesToTheNextColumnThatIsAMultipleOfEight) {
    struct Case {
        std::string bytes;
        uint32_t columns, row, col;  // where the X lands
    } cases[] = {
        {"\tX", 80, 0, 8},
        {"AB\tX", 80, 0, 8},
        {"ABCDEFGH\tX", 80, 0, 16},  // on a stop: the next one
        {"A\t\tX", 80, 0, 16},
        {std::string(71, 'a') + "\tX", 80, 0, 72},
        {std::string(72, 'a') + "\tX", 80, 1, 0},  // the stop is the edge: a wrap
        {std::string(79, 'a') + "\tX", 80, 1, 0},
        {std::string(95, 'a') + "\tX", 100, 0, 96},
        {std::string(97, 'a') + "\tX", 100, 1, 0},  // past a width not a multiple of 8
        {E + "[44mA\tX", 80, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes.size()) + " bytes, " + std::to_string(c.columns));
        const ScenePicture s = renderscene(c.bytes, c.columns);
        EXPECT_EQ(s.text.ch(c.row, c.col), 'X');
    }
    // The columns passed over are not drawn: not even in the background.
    const ScenePicture s = renderscene(E + "[44mA\tX");
    for (uint32_t c = 1; c < 8; ++c) {
        EXPECT_EQ(s.text.ch(0, c), ' ');
        EXPECT_EQ(s.text.attr(0, c), 15);
    }
    // The DOS reading: a glyph where the file has an ESC, else one blank.
    EXPECT_EQ(vtest::rendertext(E + "[0m\tX").ch(0, 1), 'X');
    EXPECT_EQ(vtest::rendertext("\tX").ch(0, 1), 'X');
}

}  // namespace
