// The two VGA views on pictures other than plain 80-column ANSI, by whole
// runs of murvex: pictures wider and narrower than 80 columns placed on the
// screen and cut where it has no room, iCE colours' bright backgrounds, and
// files that are no text picture told in one line; and --export --mode
// 320/640 drawing the same rasters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "murvex/convert/commands.h"
#include "murvex/convert/vgapicture.h"
#include "murvex/sauce_record.h"
#include "support/format_writers.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using vtest::TempDir;

const vtest::VgaViewer& v320 = vtest::viewer320;
const vtest::VgaViewer& v640 = vtest::viewer640;

vtest::RunResult view(const TempDir& dir, const vtest::VgaViewer& viewer, const std::string& keys,
                      bool sauce = false) {
    vtest::RunOptions o{std::string(viewer.choose) + "Enter " + keys};
    o.args = {"--mask", "*.*"};  // the pictures here are no .VRK files
    if (sauce) o.args.push_back("--sauce");
    return vtest::run(MURVEX_BIN, dir.path(), o);
}

// Every cell a full block in a foreground of its own: each column and row
// can be told on the screen.
int blockcolour(uint32_t row, uint32_t col) { return static_cast<int>((row * 7 + col) % 15) + 1; }

std::string blockcells(uint32_t columns, uint32_t rows) {
    std::string out;
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            out += '\xDB';
            out += static_cast<char>(blockcolour(r, c));
        }
    return out;
}

// The same as ANSI whose record gives its width: no line ends, each row
// wrapping at that width into the next.
std::string ansiblocks(uint16_t columns, uint32_t rows) {
    static const char digit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};  // PC colour to ANSI
    vtest::SauceRecord r;
    r.picture.clear();
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < columns; ++col) {
            const int c = blockcolour(row, col);
            r.picture += std::string("\x1b[") + (c & 8 ? "1" : "0") + ";3" + digit[c & 7] + "m\xDB";
        }
    r.tinfo[0] = columns;
    return r.bytes();
}

std::string xbin(uint32_t columns, uint32_t rows) {
    vtest::XBinFile x;
    x.width = columns;
    x.height = rows;
    x.data = blockcells(columns, rows);
    return x.bytes();
}

// How a view lays a raster on its screen, written out here from the
// screen's size and the cells' rather than taken from the program.
struct Layout {
    const vtest::VgaViewer& viewer;
    int screenwidth, room;  // pixels across, columns they hold
    int left(uint32_t columns) const {
        return (screenwidth - std::min(static_cast<int>(columns), room) * viewer.cellwidth) / 2;
    }
};
const Layout l320{v320, 320, 160};
const Layout l640{v640, 640, 213};

struct WideCase {
    const char* name;
    std::string bytes;
    uint32_t columns, rows;
    uint32_t lastrow;  // where the picture ends: ANSI's last wrap starts an empty row
};

TEST(VgaFormats, PicturesOfAnyWidthShowTheColumnsTheScreenHasRoomForCentred) {
    const WideCase cases[] = {
        {"WIDE.BIN", blockcells(160, 12), 160, 12, 11},  // BIN without a record: 160 columns
        {"HUGE.XB", xbin(255, 12), 255, 12, 11},         // cut in both views
        {"NARROW.XB", xbin(37, 12), 37, 12, 11},         // an odd width: half a pixel to the left
        {"THIRTY.XB", xbin(30, 12), 30, 12, 11},         // in 640x480 it starts within a byte
        {"WIDE.ANS", ansiblocks(160, 12), 160, 12, 12},  // ANSI at its record's width: --sauce
    };
    for (const Layout* l : {&l320, &l640})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(l->viewer.name) + " " + c.name);
            TempDir dir;
            dir.write(c.name, c.bytes);
            const auto r = view(dir, l->viewer, "Esc Esc", true);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const auto s = vtest::snapshot(r, l->viewer.at(1));
            ASSERT_EQ(s.number("mode"), l->viewer.mode);
            const int base = l->viewer.scrolled_in(c.lastrow), left = l->left(c.columns);
            const int shown = std::min(static_cast<int>(c.columns), l->room);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    const int line = y + base, col = (x - left) / l->viewer.cellwidth;
                    const bool inside = line >= 0 && x >= left && col < shown &&
                                        static_cast<uint32_t>(line / l->viewer.rowlines) < c.rows;
                    const int want =
                        inside ? blockcolour(static_cast<uint32_t>(line / l->viewer.rowlines),
                                             static_cast<uint32_t>(col))
                               : 0;
                    ASSERT_EQ(s.pixel(x, y), want) << "pixel (" << x << ", " << y << ")";
                }
        }
}

// An upper half block in bright yellow on red with the blink bit: in iCE
// colours the background is bright red, else red as it always was. Under
// --sauce, which reads an ANSI record's flag (other formats' own in any case).
struct IceCase {
    const char* what;
    const char* name;
    std::string bytes;
    uint32_t columns;
    int background;
};

std::string ice_ansi(std::optional<uint8_t> flags) {
    const std::string picture = "\x1b[0;1;5;33;41m\xDF";
    if (!flags) return picture;
    vtest::SauceRecord r;
    r.picture = picture;
    r.flags = *flags;
    return r.bytes();
}

std::string ice_xbin(bool ice) {
    vtest::XBinFile x;
    x.width = 4;
    x.height = 1;
    x.flags = ice ? 8 : 0;
    x.data = vtest::cells({{0xDF, 0xCE}, {0xDF, 0xCE}, {0xDF, 0xCE}, {0xDF, 0xCE}});
    return x.bytes();
}

TEST(VgaFormats, IceColoursGiveBrightBackgroundsAndNothingElseDoes) {
    const IceCase cases[] = {
        {"ANSI without a record", "PIC.ANS", ice_ansi(std::nullopt), 80, 4},
        {"ANSI whose record blinks", "PIC.ANS", ice_ansi(0), 80, 4},
        {"ANSI whose record says iCE", "PIC.ANS", ice_ansi(1), 80, 12},
        {"XBin without iCE", "PIC.XB", ice_xbin(false), 4, 4},
        {"XBin in iCE colours", "PIC.XB", ice_xbin(true), 4, 12},
    };
    for (const Layout* l : {&l320, &l640})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(l->viewer.name) + ", " + c.what);
            TempDir dir;
            dir.write(c.name, c.bytes);
            const auto r = view(dir, l->viewer, "Esc Esc", true);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const auto s = vtest::snapshot(r, l->viewer.at(1));
            // Row 0 on the lines each new row comes in on; its top line
            // the foreground, its last the background.
            const int top = l->viewer.newrowline, x = l->left(c.columns);
            EXPECT_EQ(s.pixel(x, top), 14);
            EXPECT_EQ(s.pixel(x, top + l->viewer.rowlines - 1), c.background);
        }
}

// A file's own palette is in the DAC while the view shows it (the pixels
// still colour indices, the monitor in the file's colours); the way out's
// mode set puts the VGA's back.
TEST(VgaFormats, AFilesPaletteIsTheDacsWhileItIsShown) {
    vtest::XBinFile x;
    x.width = 4;
    x.height = 1;
    x.flags = 1;
    x.palette = vtest::ramp_palette();  // colour i is (i, 2i, 63 - i)
    x.data = vtest::cells({{0xDB, 5}, {0xDB, 5}, {0xDB, 5}, {0xDB, 5}});
    std::vector<long> ramp;
    for (long i = 0; i < 16; ++i) ramp.insert(ramp.end(), {i, 2 * i, 63 - i});
    for (const Layout* l : {&l320, &l640}) {
        SCOPED_TRACE(l->viewer.name);
        TempDir dir;
        dir.write("RAMP.XB", x.bytes());
        const auto r = view(dir, l->viewer, "Esc Esc");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto s = vtest::snapshot(r, l->viewer.at(1));
        EXPECT_EQ(s.list("dac"), ramp);
        const int x = l->left(4), y = l->viewer.newrowline;
        EXPECT_EQ(s.pixel(x, y), 5);
        // The monitor shows colour 5 as the file has it: (5, 10, 58) of 63.
        const vtest::PngImage png =
            vtest::read_png(vtest::read_file(r.snapshots / (l->viewer.at(1) + ".png")));
        ASSERT_EQ(png.frame.at(x, y) < png.palette.size(), true);
        EXPECT_EQ(png.palette[png.frame.at(x, y)], (con::Rgb{20, 40, 235}));
        // Back in the menu, the VGA's colours: nothing changed to tell.
        const auto menu = vtest::snapshot(r, l->viewer.at(2));
        EXPECT_EQ(menu.number("mode"), 3);
        EXPECT_EQ(menu.json.find("\"dac\""), std::string::npos) << menu.json;
        // --export draws the view's raster in the same colours.
        const std::string out = (dir.path() / "OUT.PNG").string();
        ASSERT_EQ(murvex::exportcommand({out, "--mode", l == &l320 ? "320" : "640",
                                         (dir.path() / "RAMP.XB").string()}),
                  0);
        const vtest::PngImage exported = vtest::read_png(vtest::read_file(out));
        ASSERT_EQ(exported.frame.at(0, 0) < exported.palette.size(), true);
        EXPECT_EQ(exported.palette[exported.frame.at(0, 0)], (con::Rgb{20, 40, 235}));
    }
}

struct NoticeCase {
    const char* name;
    std::string bytes;
    const char* notice;
};

TEST(VgaFormats, WhatIsNoTextPictureIsToldInOneLineAndAKeyGoesBack) {
    vtest::XBinFile cutshort;
    cutshort.flags = 2;  // a font, and none there
    const NoticeCase cases[] = {
        {"LOGO.PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'),
         "a PNG image, not a text picture"},
        // The group's own name does not make an image a picture.
        {"LOGO.VRK", "GIF89a" + std::string(64, '\x1b'), "a GIF image, not a text picture"},
        {"SONG.XM", "Extended Module: song", "a tracker module, not a text picture"},
        {"CUT.XB", cutshort.bytes(), "not readable as XBin: "},
    };
    for (const vtest::VgaViewer* viewer : {&v320, &v640})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(viewer->name) + " " + c.name);
            TempDir dir;
            dir.write(c.name, c.bytes);
            const auto r = view(dir, *viewer, "x Esc");
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const auto s = vtest::snapshot(r, viewer->at(1));
            // Text mode still, under the view's banner, in its green.
            EXPECT_EQ(s.number("mode"), 3);
            EXPECT_EQ(s.text(2, 3, 2 + static_cast<int>(std::strlen(viewer->banner))),
                      viewer->banner);
            const std::string notice = c.notice;
            EXPECT_EQ(s.text(3, 1, static_cast<int>(notice.size())), notice);
            EXPECT_EQ(s.attr(1, 3), 2);
            // One key, and the menu as it was.
            const auto menu = vtest::snapshot(r, viewer->at(2));
            EXPECT_EQ(menu.number("mode"), 3);
            EXPECT_EQ(menu.vram, vtest::snapshot(r, viewer->at(0)).vram);
            for (const auto& name : vtest::snapshot_names(r))
                EXPECT_EQ(vtest::snapshot(r, name).number("mode"), 3) << name;
        }
}

// --export --mode 320/640 draws the raster the view scrolls: its rows and,
// every column of it, the view showing those it has room for.
TEST(VgaFormats, ExportDrawsTheRasterTheViewShows) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t columns, rows;
    } const cases[] = {
        {"WIDE.BIN", blockcells(160, 5), 160, 5},
        {"HUGE.XB", xbin(255, 3), 255, 3},
    };
    for (const Layout* l : {&l320, &l640})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(l->viewer.name) + " " + c.name);
            TempDir dir;
            dir.write(c.name, c.bytes);
            const std::string out = (dir.path() / "OUT.PNG").string();
            ASSERT_EQ(murvex::exportcommand({out, "--mode", l == &l320 ? "320" : "640",
                                             (dir.path() / c.name).string()}),
                      0);
            const con::Frame f = vtest::read_png(vtest::read_file(out)).frame;
            const int cw = l->viewer.cellwidth, rl = l->viewer.rowlines;
            ASSERT_EQ(f.width, static_cast<int>(c.columns) * cw);
            ASSERT_EQ(f.height, static_cast<int>(c.rows) * rl);
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    ASSERT_EQ(f.at(x, y), blockcolour(static_cast<uint32_t>(y / rl),
                                                      static_cast<uint32_t>(x / cw)))
                        << "pixel (" << x << ", " << y << ")";
        }
    // ANSI whose record says iCE colours, under --sauce: the bright background there too.
    for (const Layout* l : {&l320, &l640}) {
        SCOPED_TRACE(l->viewer.name);
        TempDir dir;
        dir.write("PIC.ANS", ice_ansi(1));
        const std::string out = (dir.path() / "OUT.PNG").string();
        ASSERT_EQ(murvex::exportcommand({out, "--mode", l == &l320 ? "320" : "640", "--sauce",
                                         (dir.path() / "PIC.ANS").string()}),
                  0);
        const con::Frame f = vtest::read_png(vtest::read_file(out)).frame;
        ASSERT_EQ(f.height, l->viewer.rowlines);
        EXPECT_EQ(f.at(0, 0), 14);
        EXPECT_EQ(f.at(0, l->viewer.rowlines - 1), 12);
    }
}

}  // namespace
