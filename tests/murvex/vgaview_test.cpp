// What the two VGA viewers share, tried on each: the scroll-in, the scroll
// keys over their own steps and pages, pictures of a screen or less, the
// roads back (no memory, no file listed, a file gone since the scan, a file
// that cannot be opened) and the rasters' common rules. Each viewer's own
// rules are in view320_test.cpp, view640_test.cpp, raster320_test.cpp and
// raster640_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "console/console.h"
#include "murvex/filelist.h"
#include "murvex/globals.h"
#include "murvex/menuscreen.h"
#include "murvex/vga320/view320.h"
#include "murvex/vga640/view640.h"
#include "picture_fixture.h"
#include "support/console_fixture.h"
#include "support/run.h"
#include "vgapicture.h"

namespace {

using vtest::E;
using vtest::TempDir;
using vtest::Viewing;

// BIOS scan codes of the keys scrollkey is given; Insert's code, 82, is used below as a key that
// scrolls nothing.
constexpr int home = 71, up = 72, pgup = 73, left = 75, end = 79, down = 80, pgdn = 81;

// One scroll key applied to toprow for a picture whose last row is lastrow.
struct ScrollRule {
    // scan is the key, lastrow the picture's last row, from and to the toprow before and after the
    // call, and redraw what scrollkey returns.
    int scan;
    uint32_t lastrow, from, to;
    bool redraw;
};

// A tall picture and keys pressed on it: the screen base the first key is
// read on, then the base after each key.
struct Step {
    const char* key;
    // The base passed to shows() for the snapshot taken after this key.
    int base;
};
struct TallPicture {
    uint32_t lastrow;
    int start;
    std::vector<Step> steps;
};

// A code without a pattern on a cleared cell, in a background colour, and
// the character after it.
struct BlankCell {
    std::string colour;  // the rendition that sets the background
    char next;
    // What cell(0, 1) must read once the blank code and then next are drawn.
    const char* nextcell;
};

struct Viewer {
    // Used by the whole-program runs: names, banner, mode, snapshot indices and the bases the
    // screens are compared against.
    const vtest::VgaViewer& outside;
    const murvex::VgaView& table;  // the program's: its scroll keys and its raster
    int (*view)();                 // as the menu calls it
    std::vector<TallPicture> tall;
    std::vector<ScrollRule> rules;
    vtest::RasterPicture (*raster)(const std::string& bytes);
    BlankCell blank;
};

constexpr const vtest::VgaViewer& v320 = vtest::viewer320;
constexpr const vtest::VgaViewer& v640 = vtest::viewer640;

// clang-format off
const Viewer viewer320 = {
    v320,
    murvex::vga320,
    murvex::view320,
    {
        {100,
         v320.from_top(35),
         {{"Up", v320.from_top(33)}, {"PgUp", v320.from_top(0)}, {"PgDn", v320.from_top(35)},
          {"Home", v320.from_top(0)}, {"Down", v320.from_top(2)}, {"End", v320.from_top(35)},
          {"PgUp", v320.from_top(0)}, {"End", v320.from_top(35)}}},
        {300,
         v320.from_top(235),
         {{"Home", v320.from_top(0)}, {"PgDn", v320.from_top(65)}, {"PgDn", v320.from_top(130)},
          {"PgDn", v320.from_top(195)}, {"PgDn", v320.from_top(235)}, {"PgDn", v320.from_top(235)},
          {"PgUp", v320.from_top(170)}, {"End", v320.from_top(235)}, {"F1", v320.from_top(235)},
          {"x", v320.from_top(235)}}},
    },
    {
        {up, 100, 1, 1, false},     {up, 100, 0, 0, false},     {up, 100, 2, 0, true},
        {down, 100, 98, 100, true}, {down, 100, 99, 99, false}, {down, 100, 100, 100, false},
        {pgup, 300, 66, 1, true},   {pgup, 300, 65, 0, true},
        {pgdn, 65, 0, 0, false},    {pgdn, 66, 0, 1, true},     {pgdn, 131, 50, 66, true},
        {pgdn, 132, 0, 65, true},   {pgdn, 132, 1, 67, true},   {pgdn, 300, 168, 233, true},
        {pgdn, 300, 169, 235, true},
        {end, 65, 3, 3, false},     {end, 66, 0, 1, true},      {home, 300, 200, 0, true},
        {left, 300, 100, 100, false},
    },
    vtest::raster320,
    {E + "[44m", 'a', "11 11 FF"},
};

// For vga640, Up steps five rows down to 0 and still reports a redraw at 0; Down steps five while
// the new top stays at most R - 96, so with R 300 199 becomes 204 and 200 stays; PgUp and PgDn
// step 95, PgDn capped at R - 95, and a page that would stop one row short of that cap goes to it:
// 108 becomes 203, 109 becomes 205.
const Viewer viewer640 = {
    v640,
    murvex::vga640,
    murvex::view640,
    {
        // Starts at toprow 54 with rows 55 to 150 shown by the scroll-in.
        {150,
         v640.scrolled_in(150),
         {{"Down", v640.scrolled_in(150)}, {"Up", v640.from_top(49)}, {"Down", v640.from_top(54)},
          {"Down", v640.from_top(54)}, {"PgDn", v640.from_top(55)}, {"Home", v640.from_top(0)},
          {"End", v640.from_top(55)}, {"Up", v640.from_top(50)}, {"PgUp", v640.from_top(0)},
          {"Up", v640.from_top(0)}, {"x", v640.from_top(0)}}},
        // Starts at toprow 204: R - 96 steps up to R - 101 and back, R - 100 does not.
        {300,
         v640.scrolled_in(300),
         {{"Up", v640.from_top(199)}, {"Down", v640.from_top(204)}, {"Down", v640.from_top(204)},
          {"Home", v640.from_top(0)}, {"PgDn", v640.from_top(95)}, {"PgDn", v640.from_top(190)},
          {"PgDn", v640.from_top(205)}, {"Up", v640.from_top(200)}, {"Down", v640.from_top(200)},
          {"PgUp", v640.from_top(105)}, {"End", v640.from_top(205)}}},
    },
    {
        {up, 300, 5, 0, true},       {up, 300, 4, 0, true},       {up, 300, 0, 0, true},
        {down, 300, 199, 204, true}, {down, 300, 200, 200, false},
        {pgup, 300, 96, 1, true},    {pgup, 300, 95, 0, true},
        {pgdn, 95, 0, 0, false},     {pgdn, 96, 0, 1, true},      {pgdn, 191, 10, 96, true},
        {pgdn, 192, 0, 95, true},    {pgdn, 300, 108, 203, true}, {pgdn, 300, 109, 205, true},
        {end, 95, 7, 7, false},      {end, 374, 0, 279, true},    {home, 374, 279, 0, true},
        {82, 300, 50, 50, false},
    },
    vtest::raster640,
    {E + "[42m", ' ', "222 222 222 222 222"},
};
// clang-format on

std::string name(const ::testing::TestParamInfo<const Viewer*>& info) {
    // Names each instance by its viewer rather than by its index.
    return info.param->outside.name;
}
// And the same where a test's parameter is printed, rather than its address.
void PrintTo(const Viewer* v, std::ostream* os) { *os << v->outside.name; }

// --- whole runs of murvex ------------------------------------------------------

class VgaViewer : public ::testing::TestWithParam<const Viewer*> {
protected:
    const vtest::VgaViewer& vga = GetParam()->outside;
    void view(Viewing& v, uint32_t lastrow, const std::string& keys,
              std::map<std::string, std::string> env = {}) {
        vtest::view(v, vga, lastrow, keys, std::move(env));
    }
};

// Each picture is left with two Escs: snapshot at(1) must show it at the base the scroll-in ends
// on, and at(2), back in the menu, must match at(0), taken before viewing, in video memory and
// attribute.
TEST_P(VgaViewer, ACompleteScrollInLeavesTheLastRowWhereEachNewRowCameIn) {
    for (uint32_t r : {0u, 10u, 66u, 100u, 150u, 300u}) {
        Viewing v;
        view(v, r, "Esc Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        auto before = vtest::snapshot(v.run, vga.at(0));
        auto shown = vtest::snapshot(v.run, vga.at(1));
        EXPECT_EQ(shown.number("mode"), vga.mode);
        EXPECT_TRUE(vtest::shows(shown, v.pic, vga.scrolled_in(r))) << "R = " << r;
        // Back in the menu exactly as it was left, in attribute 15.
        auto menu = vtest::snapshot(v.run, vga.at(2));
        EXPECT_EQ(menu.number("mode"), 3);
        EXPECT_EQ(menu.vram, before.vram) << "R = " << r;
        EXPECT_EQ(menu.number("attr"), before.number("attr"));
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

// Keys are joined with spaces and two Escs appended; snapshot at(i + 2) follows steps[i] and at(1)
// is the scroll-in. For example, on vga320 with R 300 PgDn from 0 gives 65, 130, 195, then 235 and
// stays there.
TEST_P(VgaViewer, ScrollKeysOfATallPicture) {
    for (const auto& c : GetParam()->tall) {
        std::string keys;
        for (const auto& s : c.steps) keys += std::string(s.key) + " ";
        Viewing v;
        view(v, c.lastrow, keys + "Esc Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, vga.at(1)), v.pic, c.start));
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, vga.at(static_cast<int>(i) + 2)), v.pic,
                                     c.steps[i].base))
                << "R = " << c.lastrow << ", after " << c.steps[i].key << " (key " << i + 1 << ")";
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

// Pictures that fit one screen must not move for any key: the seven snapshots from the scroll-in
// through Home all show the scroll-in's base, and only Enter leaves, seen as mode 3 in the eighth.
TEST_P(VgaViewer, PicturesOfAScreenOrLessStayAsTheScrollInLeftThem) {
    for (uint32_t r : {0u, 10u, vga.screenrows}) {
        Viewing v;
        view(v, r, "Down Up End PgUp PgDn Home Enter Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        for (int n = 1; n <= 7; ++n)
            EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, vga.at(n)), v.pic, vga.scrolled_in(r)))
                << "R = " << r << ", snapshot " << vga.at(n);
        EXPECT_EQ(vtest::snapshot(v.run, vga.at(8)).number("mode"), 3);  // Enter left the view
    }
}

// 449999 is one byte below the 450,000-byte raster block, so the allocation must fail; 450000 must
// reach the graphics mode.
TEST_P(VgaViewer, NotEnoughMemoryIsToldUnderTheBannerAndAKeyReturnsToTheMenu) {
    Viewing v;
    view(v, 10, "x Esc", {{"VORK_MEMORY", "449999"}});
    ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
    auto s = vtest::snapshot(v.run, vga.at(1));
    const int word = static_cast<int>(std::strlen(vga.banner));
    EXPECT_EQ(s.number("mode"), 3);
    // Row 2 reads dot, space, banner, space, dot, space from column 1; both dots (columns 1 and
    // word + 4) have attribute 143, which is 128 + 15, and the banner from column 3 keeps the
    // banner's attribute.
    EXPECT_EQ(s.text(2, 1, word + 5), "· " + std::string(vga.banner) + " · ");
    EXPECT_EQ(s.attr(3, 2), vga.bannerattr);
    EXPECT_EQ(s.attr(1, 2), 143);
    EXPECT_EQ(s.attr(word + 4, 2), 143);
    EXPECT_EQ(s.attr(80, 25), vga.bannerattr);  // the screen was cleared in the banner's colour
    EXPECT_EQ(s.text(3, 1, 60), "Memory allocation request failed, dude. About 500k required ");
    // The message on row 3 is in attribute 2, and the cursor ends at column 1 of row 4, below it.
    EXPECT_EQ(s.attr(1, 3), 2);
    EXPECT_EQ(s.list("cursor"), (std::vector<long>{1, 4}));
    // The single key x returns to the menu, and its snapshot matches the one taken before viewing.
    auto menu = vtest::snapshot(v.run, vga.at(2));
    EXPECT_EQ(menu.vram, vtest::snapshot(v.run, vga.at(0)).vram);
    EXPECT_EQ(menu.number("attr"), vtest::snapshot(v.run, vga.at(0)).number("attr"));

    // 450,000 bytes are enough.
    Viewing enough;
    view(enough, 10, "Esc Esc", {{"VORK_MEMORY", "450000"}});
    EXPECT_EQ(vtest::snapshot(enough.run, vga.at(1)).number("mode"), vga.mode);
}

// The directory is empty, so choosing the viewer and pressing Enter must leave video memory as it
// was.
TEST_P(VgaViewer, EnterWithNoFileListedDoesNothing) {
    TempDir dir;
    auto r = vtest::run(MURVEX_BIN, dir.path(),
                        vtest::RunOptions{std::string(vga.choose) + "Enter Esc", {}});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(vtest::snapshot(r, vga.at(1)).vram, vtest::snapshot(r, vga.at(0)).vram);
}

// For vga320, Up and Down move two rows: Up from 2 reaches 0 but from 1 stays without a redraw,
// and with lastrow 100 Down takes 98 to 100 but leaves 99. PgUp and PgDn move 65; PgDn is capped
// at lastrow - 65, and a page that would stop one row short of that goes to it: with lastrow 132,
// 0 goes to 65 but 1 goes to 67.
TEST_P(VgaViewer, ScrollKeyRules) {
    for (const auto& c : GetParam()->rules) {
        uint32_t toprow = c.from;
        EXPECT_EQ(murvex::scrollkey(GetParam()->table, c.scan, c.lastrow, toprow), c.redraw)
            << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
        EXPECT_EQ(toprow, c.to) << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, VgaViewer, ::testing::Values(&viewer320, &viewer640), name);

// --- the roads back before any graphics, in process ---------------------------

class VgaViewerInProcess : public vtest::ConsoleTest,
                           public ::testing::WithParamInterface<const Viewer*> {
protected:
    // A fresh temporary working directory for each test; TearDown puts the old one back and undoes
    // the open-failure count, the snapshot path and the settings.
    void SetUp() override {
        ConsoleTest::SetUp();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        murvex::resetsettings();
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        con::test_hooks().opens_before_failure = -1;
        con::Session::get().settings.snapshots.clear();
        murvex::resetsettings();
    }
    const char* banner() const { return GetParam()->outside.banner; }
    int view() const { return GetParam()->view(); }

    vtest::TempDir dir_;
    std::filesystem::path old_;
};

TEST_P(VgaViewerInProcess, AFileGoneSinceTheScanReturnsToTheMenuInTextMode) {
    reset("");
    dir_.write("GONE.VRK", "\xDB\r\n");
    // Scanned, then removed, so the listed file is gone when the view opens it.
    murvex::scanfiles();
    std::filesystem::remove(dir_.path() / "GONE.VRK");
    EXPECT_EQ(view(), 0);
    EXPECT_EQ(machine().mode(), 3) << banner();
    EXPECT_EQ(std::memcmp(machine().textpage(), &murvex::menuscreen, 4000), 0) << banner();
    EXPECT_EQ(machine().attr(), 15);
    EXPECT_EQ(machine().keys_read, 0u);
}

// No scan runs, so the list is empty, and the view must return 0 without clearing the screen: the
// text printed before it survives.
TEST_P(VgaViewerInProcess, AnEmptyListTouchesNothing) {
    reset("");
    con::cprintf("untouched");
    EXPECT_EQ(view(), 0);
    EXPECT_EQ(row_text(1, 1, 9), "untouched") << banner();
}

TEST_P(VgaViewerInProcess, AFileThatCannotBeOpenedEndsTheProgramBeforeAnyModeSet) {
    dir_.write("LOCKED.VRK", "\xDB\r\n");
    murvex::scanfiles();
    con::Session::get().settings.snapshots = (dir_.path() / "snap").string();
    std::filesystem::create_directory(con::Session::get().settings.snapshots);
    // The first open fails; the death-test child must exit with 1, and its final snapshot, still
    // in mode 3, shows the banner from column 3 of row 2 and File not found on row 3 in attribute
    // 2.
    con::test_hooks().opens_before_failure = 0;
    EXPECT_EXIT(view(), ::testing::ExitedWithCode(1), "");
    vtest::RunResult r;
    r.snapshots = con::Session::get().settings.snapshots;
    auto s = vtest::snapshot(r, "final");
    ASSERT_TRUE(s.exists) << banner();
    EXPECT_EQ(s.number("mode"), 3);
    EXPECT_EQ(s.text(2, 3, 2 + static_cast<int>(std::strlen(banner()))), banner());
    EXPECT_EQ(s.text(3, 1, 14), "File not found");
    EXPECT_EQ(s.attr(1, 3), 2);
    std::filesystem::remove_all(r.snapshots);
}

INSTANTIATE_TEST_SUITE_P(Both, VgaViewerInProcess, ::testing::Values(&viewer320, &viewer640), name);

// --- the rasters' common rules -------------------------------------------------

class VgaRaster : public ::testing::TestWithParam<const Viewer*> {
protected:
    const vtest::VgaViewer& vga = GetParam()->outside;
    vtest::RasterPicture raster(const std::string& bytes) const {
        return GetParam()->raster(bytes);
    }
};

// None of these codes has a cell pattern. ESC[255D moves back to column 0, so the code lands on
// the full block: the block must stay solid F, and the space after it must clear cell 1, which
// shows that the cursor still moved on.
TEST_P(VgaRaster, CodesWithoutPatternLeaveTheCellButMoveOn) {
    const BlankCell& blank = GetParam()->blank;
    for (uint8_t code : {0x00, 0x2F, 0xAF, 0xFB, 0xFC, 0xFD, 0xFF}) {
        // A full block, back to column 0, the code over it, then a space.
        auto over = raster("\xDB" + E + "[255D" + std::string(1, char(code)) + " ");
        EXPECT_EQ(over.cell(0, 0), vga.solid('F')) << int(code);
        EXPECT_EQ(over.cell(0, 1), vga.solid('0')) << int(code);
        // On a cleared cell it does not paint the background either.
        auto cleared = raster(blank.colour + std::string(1, char(code)) + blank.next);
        EXPECT_EQ(cleared.cell(0, 0), vga.solid('0')) << int(code);
        EXPECT_EQ(cleared.cell(0, 1), blank.nextcell) << int(code);
    }
}

// The raster is called directly, with table.pix pointed at a buffer of table.pixbytes, on a path
// that was never created; the child must exit with 1, and its final snapshot's first row starts
// with File not found.
TEST_P(VgaRaster, FileThatCannotBeOpenedEndsTheProgram) {
    const murvex::VgaView& table = GetParam()->table;
    vtest::TempDir dir;
    std::filesystem::create_directory(dir.path() / "snap");
    const std::string missing = (dir.path() / "GONE.VRK").string();
    EXPECT_EXIT(
        {
            con::Session::get().settings.snapshots = (dir.path() / "snap").string();
            std::vector<uint8_t> pix(table.pixbytes);
            *table.pix = pix.data();
            table.rasterize(missing.c_str());
        },
        ::testing::ExitedWithCode(1), "");
    vtest::RunResult run;
    run.snapshots = dir.path() / "snap";
    EXPECT_EQ(vtest::snapshot(run, "final").text(1, 1, 14), "File not found");
}

INSTANTIATE_TEST_SUITE_P(Both, VgaRaster, ::testing::Values(&viewer320, &viewer640), name);

}  // namespace
