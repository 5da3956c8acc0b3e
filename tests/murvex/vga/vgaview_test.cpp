// The two VGA viewers, the one procedure over each one's table, tried by
// whole runs of murvex: the scroll-in and a key that stops it, the scroll
// keys over each one's steps and pages, pictures of a screen or less, the
// roads back (no memory, no file listed, a file gone since the scan, a file
// that cannot be opened). Each row of a table names its viewer. The rasters
// are in vgaraster_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "console/console.h"
#include "murvex/convert/vgapicture.h"
#include "murvex/filelist.h"
#include "murvex/vga/views.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/menuscreen.h"
#include "murvex/viewer_fixture.h"
#include "support/console_fixture.h"
#include "support/run.h"

namespace {

using vtest::TempDir;
using vtest::Viewing;

constexpr int home = 71, up = 72, pgup = 73, left = 75, end = 79, down = 80, pgdn = 81;

struct Viewer {
    const vtest::VgaViewer& outside;
    const murvex::VgaView& table;  // the program's: its scroll keys, and the view the menu opens
};

constexpr const vtest::VgaViewer& v320 = vtest::viewer320;
constexpr const vtest::VgaViewer& v640 = vtest::viewer640;
const Viewer viewer320 = {v320, murvex::vga320};
const Viewer viewer640 = {v640, murvex::vga640};

// Walks over tall pictures, a row a screen: the screen the first key is
// read on (no key), then the screen after each key.
struct Step {
    const vtest::VgaViewer& viewer;
    uint32_t lastrow;
    const char* key;
    int base;
};

// clang-format off
const Step walks[] = {
    {v320, 100, "", v320.from_top(35)},
    {v320, 100, "Up", v320.from_top(33)},
    {v320, 100, "PgUp", v320.from_top(0)},
    {v320, 100, "PgDn", v320.from_top(35)},
    {v320, 100, "Home", v320.from_top(0)},
    {v320, 100, "Down", v320.from_top(2)},
    {v320, 100, "End", v320.from_top(35)},
    {v320, 100, "PgUp", v320.from_top(0)},
    {v320, 100, "End", v320.from_top(35)},
    {v320, 300, "", v320.from_top(235)},
    {v320, 300, "Home", v320.from_top(0)},
    {v320, 300, "PgDn", v320.from_top(65)},
    {v320, 300, "PgDn", v320.from_top(130)},
    {v320, 300, "PgDn", v320.from_top(195)},
    {v320, 300, "PgDn", v320.from_top(235)},
    {v320, 300, "PgDn", v320.from_top(235)},
    {v320, 300, "PgUp", v320.from_top(170)},
    {v320, 300, "End", v320.from_top(235)},
    {v320, 300, "F1", v320.from_top(235)},
    {v320, 300, "x", v320.from_top(235)},
    // Starts at toprow 54 with rows 55 to 150 shown by the scroll-in.
    {v640, 150, "", v640.scrolled_in(150)},
    {v640, 150, "Down", v640.scrolled_in(150)},
    {v640, 150, "Up", v640.from_top(49)},
    {v640, 150, "Down", v640.from_top(54)},
    {v640, 150, "Down", v640.from_top(54)},
    {v640, 150, "PgDn", v640.from_top(55)},
    {v640, 150, "Home", v640.from_top(0)},
    {v640, 150, "End", v640.from_top(55)},
    {v640, 150, "Up", v640.from_top(50)},
    {v640, 150, "PgUp", v640.from_top(0)},
    {v640, 150, "Up", v640.from_top(0)},
    {v640, 150, "x", v640.from_top(0)},
    // Starts at toprow 204: R - 96 steps up to R - 101 and back, R - 100 does not.
    {v640, 300, "", v640.scrolled_in(300)},
    {v640, 300, "Up", v640.from_top(199)},
    {v640, 300, "Down", v640.from_top(204)},
    {v640, 300, "Down", v640.from_top(204)},
    {v640, 300, "Home", v640.from_top(0)},
    {v640, 300, "PgDn", v640.from_top(95)},
    {v640, 300, "PgDn", v640.from_top(190)},
    {v640, 300, "PgDn", v640.from_top(205)},
    {v640, 300, "Up", v640.from_top(200)},
    {v640, 300, "Down", v640.from_top(200)},
    {v640, 300, "PgUp", v640.from_top(105)},
    {v640, 300, "End", v640.from_top(205)},
};
// clang-format on

// One scroll key applied to toprow for a picture whose last row is lastrow.
struct ScrollRule {
    const vtest::VgaViewer& viewer;
    int scan;
    uint32_t lastrow, from, to;
    bool redraw;
};

// clang-format off
const ScrollRule rules[] = {
    {v320, up, 100, 1, 1, false},     {v320, up, 100, 0, 0, false},     {v320, up, 100, 2, 0, true},
    {v320, down, 100, 98, 100, true}, {v320, down, 100, 99, 99, false}, {v320, down, 100, 100, 100, false},
    {v320, pgup, 300, 66, 1, true},   {v320, pgup, 300, 65, 0, true},
    {v320, pgdn, 65, 0, 0, false},    {v320, pgdn, 66, 0, 1, true},     {v320, pgdn, 131, 50, 66, true},
    {v320, pgdn, 132, 0, 65, true},   {v320, pgdn, 132, 1, 67, true},   {v320, pgdn, 300, 168, 233, true},
    {v320, pgdn, 300, 169, 235, true},
    {v320, end, 65, 3, 3, false},     {v320, end, 66, 0, 1, true},      {v320, home, 300, 200, 0, true},
    {v320, left, 300, 100, 100, false},
    {v640, up, 300, 5, 0, true},       {v640, up, 300, 4, 0, true},       {v640, up, 300, 0, 0, true},
    {v640, down, 300, 199, 204, true}, {v640, down, 300, 200, 200, false},
    {v640, pgup, 300, 96, 1, true},    {v640, pgup, 300, 95, 0, true},
    {v640, pgdn, 95, 0, 0, false},     {v640, pgdn, 96, 0, 1, true},      {v640, pgdn, 191, 10, 96, true},
    {v640, pgdn, 192, 0, 95, true},    {v640, pgdn, 300, 108, 203, true}, {v640, pgdn, 300, 109, 205, true},
    {v640, end, 95, 7, 7, false},      {v640, end, 374, 0, 279, true},    {v640, home, 374, 279, 0, true},
    {v640, 82, 300, 50, 50, false},
};
// clang-format on

// A key read during the scroll-in stops it and is thrown away. The screens
// each key after it is read on, from the stop on, are each view's own: the
// 320x200 view redraws a tall picture's last screenful at once, the 640x480
// view leaves the partial picture until the next key.
struct Screen {
    int base;
    uint32_t upto = UINT32_MAX;  // the last raster row drawn
};
struct StoppedScrollIn {
    const vtest::VgaViewer& viewer;
    uint32_t lastrow;
    const char* keys;
    std::vector<Screen> screens;  // at(1), at(2)...
    int menu;                     // the key read in the menu again, or 0
    const char* what;
};

// The key is read after the sixth row: rows 0 to 5 on the bottom text rows.
// clang-format off
const StoppedScrollIn stops[] = {
    {v320, 100, "after:5 x Esc Esc", {{v320.scrolled_in(5), 5}, {v320.from_top(35), 100}}, 0,
     "tall: redrawn at the last screenful"},
    {v320, 100, "after:5 Esc Esc Esc", {{v320.scrolled_in(5), 5}, {v320.from_top(35), 100}}, 3,
     "Esc is thrown away, and one more stays in the view"},
    {v320, 100, "after:5 Up Esc Esc", {{v320.scrolled_in(5), 5}, {v320.from_top(35), 100}}, 0,
     "the scan code of Up is an ignored key"},
    {v320, 30, "after:5 x Down Esc Esc", {{v320.scrolled_in(5), 5}, {v320.scrolled_in(5), 5}}, 0,
     "small: stays partial"},
    {v640, 150, "after:5 x Up Esc Esc",
     {{v640.scrolled_in(5)}, {v640.scrolled_in(5)}, {v640.from_top(49)}}, 0,
     "Up redraws from toprow 54"},
    {v640, 150, "after:5 Up x Esc Esc",
     {{v640.scrolled_in(5)}, {v640.scrolled_in(5)}, {v640.scrolled_in(5)}}, 0,
     "the scan code of Up is an ignored key"},
    {v640, 150, "after:5 Esc Esc Esc", {{v640.scrolled_in(5)}, {v640.scrolled_in(5)}}, 3,
     "Esc is thrown away, and the next one leaves"},
};
// clang-format on

std::string name(const ::testing::TestParamInfo<const Viewer*>& info) {
    return info.param->outside.name;
}
// And the same where a test's parameter is printed, rather than its address.
void PrintTo(const Viewer* v, std::ostream* os) { *os << v->outside.name; }

// --- whole runs of murvex ------------------------------------------------------

class VgaViewer : public ::testing::TestWithParam<const Viewer*> {
protected:
    const vtest::VgaViewer& vga = GetParam()->outside;
    bool mine(const vtest::VgaViewer& of) const { return &of == &vga; }
    void view(Viewing& v, uint32_t lastrow, const std::string& keys,
              std::map<std::string, std::string> env = {}) {
        vtest::view(v, vga, lastrow, keys, std::move(env));
    }
};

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

TEST_P(VgaViewer, ScrollKeysOfATallPicture) {
    const std::size_t n = std::size(walks);
    for (std::size_t first = 0; first < n; ++first) {
        if (!mine(walks[first].viewer) || *walks[first].key) continue;
        std::size_t end = first + 1;
        while (end < n && *walks[end].key) ++end;
        std::string keys;
        for (std::size_t i = first + 1; i < end; ++i) keys += std::string(walks[i].key) + " ";
        const uint32_t lastrow = walks[first].lastrow;
        Viewing v;
        view(v, lastrow, keys + "Esc Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        for (std::size_t i = first; i < end; ++i) {
            const int k = static_cast<int>(i - first);  // keys read before this screen
            EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, vga.at(k + 1)), v.pic, walks[i].base))
                << "R = " << lastrow << ", after " << walks[i].key << " (key " << k << ")";
        }
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

TEST_P(VgaViewer, AKeyDuringTheScrollInOnlyStopsIt) {
    for (const auto& c : stops) {
        if (!mine(c.viewer)) continue;
        Viewing v;
        view(v, c.lastrow, c.keys);
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        for (std::size_t i = 0; i < c.screens.size(); ++i) {
            const auto s = vtest::snapshot(v.run, vga.at(static_cast<int>(i) + 1));
            EXPECT_EQ(s.number("mode"), vga.mode) << c.what << ", key " << i + 1;
            EXPECT_TRUE(vtest::shows(s, v.pic, c.screens[i].base, c.screens[i].upto))
                << c.what << ", key " << i + 1;
        }
        if (c.menu) {
            EXPECT_EQ(vtest::snapshot(v.run, vga.at(c.menu)).number("mode"), 3) << c.what;
        }
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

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

TEST_P(VgaViewer, NotEnoughMemoryIsToldUnderTheBannerAndAKeyReturnsToTheMenu) {
    Viewing v;
    view(v, 10, "x Esc", {{"VORK_MEMORY", "449999"}});
    ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
    auto s = vtest::snapshot(v.run, vga.at(1));
    const int word = static_cast<int>(std::strlen(vga.banner));
    EXPECT_EQ(s.number("mode"), 3);
    EXPECT_EQ(s.text(2, 1, word + 5), "· " + std::string(vga.banner) + " · ");
    EXPECT_EQ(s.attr(3, 2), vga.bannerattr);
    EXPECT_EQ(s.attr(1, 2), 143);
    EXPECT_EQ(s.attr(word + 4, 2), 143);
    EXPECT_EQ(s.attr(80, 25), vga.bannerattr);  // the screen was cleared in the banner's colour
    EXPECT_EQ(s.text(3, 1, 60), "Memory allocation request failed, dude. About 500k required ");
    EXPECT_EQ(s.attr(1, 3), 2);
    EXPECT_EQ(s.list("cursor"), (std::vector<long>{1, 4}));
    auto menu = vtest::snapshot(v.run, vga.at(2));
    EXPECT_EQ(menu.vram, vtest::snapshot(v.run, vga.at(0)).vram);
    EXPECT_EQ(menu.number("attr"), vtest::snapshot(v.run, vga.at(0)).number("attr"));

    // 450,000 bytes are enough.
    Viewing enough;
    view(enough, 10, "Esc Esc", {{"VORK_MEMORY", "450000"}});
    EXPECT_EQ(vtest::snapshot(enough.run, vga.at(1)).number("mode"), vga.mode);
}

TEST_P(VgaViewer, EnterWithNoFileListedDoesNothing) {
    TempDir dir;
    auto r = vtest::run(MURVEX_BIN, dir.path(),
                        vtest::RunOptions{std::string(vga.choose) + "Enter Esc", {}});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(vtest::snapshot(r, vga.at(1)).vram, vtest::snapshot(r, vga.at(0)).vram);
}

TEST_P(VgaViewer, ScrollKeyRules) {
    for (const auto& c : rules) {
        if (!mine(c.viewer)) continue;
        uint32_t toprow = c.from;
        EXPECT_EQ(murvex::scrollkey(GetParam()->table.scroll, c.scan, c.lastrow, toprow), c.redraw)
            << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
        EXPECT_EQ(toprow, c.to) << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, VgaViewer, ::testing::Values(&viewer320, &viewer640), name);

// The 320x200 view's Up and Down over a long walk.
TEST(View320, UpStopsAtRowOneAndDownGoesOnToTheLastRows) {
    // From 35, seventeen Ups reach 1, where Up refuses; 32 Downs reach 99,
    // where Down refuses (99 + 1 is not below 100).
    std::string keys;
    for (int i = 0; i < 18; ++i) keys += "Up ";
    keys += "Home End ";
    for (int i = 0; i < 33; ++i) keys += "Down ";
    Viewing v;
    vtest::view(v, v320, 100, keys + "Esc Esc");
    ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
    auto at = [&](int key) {  // the snapshot after that many keys in the view
        return vtest::snapshot(v.run, v320.at(key + 1));
    };
    EXPECT_TRUE(vtest::shows(at(17), v.pic, v320.from_top(1)));
    EXPECT_TRUE(vtest::shows(at(18), v.pic, v320.from_top(1)));
    EXPECT_TRUE(vtest::shows(at(52), v.pic, v320.from_top(99)));
    EXPECT_TRUE(vtest::shows(at(53), v.pic, v320.from_top(99)));  // rows 99 and 100, black below
}

// --- the roads back before any graphics, in process ---------------------------

class VgaViewerInProcess : public vtest::ViewerTest,
                           public ::testing::WithParamInterface<const Viewer*> {
protected:
    const char* banner() const { return GetParam()->outside.banner; }
    int view() const { return murvex::viewvga(GetParam()->table); }
};

TEST_P(VgaViewerInProcess, AFileGoneSinceTheScanReturnsToTheMenuInTextMode) {
    reset("");
    dir_.write("GONE.VRK", "\xDB\r\n");
    murvex::scanfiles();
    std::filesystem::remove(dir_.path() / "GONE.VRK");
    EXPECT_EQ(view(), 0);
    EXPECT_EQ(machine().mode(), 3) << banner();
    EXPECT_EQ(std::memcmp(machine().textpage(), &murvex::menuscreen, 4000), 0) << banner();
    EXPECT_EQ(machine().attr(), 15);
    EXPECT_EQ(machine().keys_read, 0u);
}

TEST_P(VgaViewerInProcess, AnEmptyListTouchesNothing) {
    reset("");
    con::cprintf("untouched");
    EXPECT_EQ(view(), 0);
    EXPECT_EQ(row_text(1, 1, 9), "untouched") << banner();
}

TEST_P(VgaViewerInProcess, AFileThatCannotBeOpenedEndsTheProgramBeforeAnyModeSet) {
    dir_.write("LOCKED.VRK", "\xDB\r\n");
    murvex::scanfiles();
    // The look at what the file is, the pre-scan, the drawing.
    for (int opens : {0, 1, 2}) {
        SCOPED_TRACE(opens);
        con::Session::get().settings.snapshots = (dir_.path() / "snap").string();
        std::filesystem::create_directory(con::Session::get().settings.snapshots);
        con::test_hooks().opens_before_failure = opens;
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
}

INSTANTIATE_TEST_SUITE_P(Both, VgaViewerInProcess, ::testing::Values(&viewer320, &viewer640), name);

}  // namespace
