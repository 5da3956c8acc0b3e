#include <gtest/gtest.h>

#include "console/monitor/font.h"
#include "console/monitor/render.h"
#include "console/run/snapshot.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

// The machine a text-mode snapshot describes: its page and its cursor.
con::Machine machine_of(const vtest::Snapshot& s) {
    con::Machine m;
    m.vramcopy(0, s.vram.data(), s.vram.size());
    const auto cursor = s.list("cursor");
    m.gotoxy(static_cast<int>(cursor[0]), static_cast<int>(cursor[1]));
    m.setcursortype(s.flag("cursor_visible") ? 2 : 0);
    return m;
}

// A graphics snapshot's PGM as a frame: the same colour indices.
con::Frame frame_of_pgm(const std::string& pgm) {
    con::Frame f;
    int maxval = 0, used = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &f.width, &f.height, &maxval, &used) != 3)
        return f;
    f.pixels.assign(pgm.begin() + used + 1, pgm.end());
    return f;
}

TEST(SnapshotPng, EachSnapshotHasTheScreenAsTheMonitorShowsIt) {
    vtest::TempDir dir;
    std::string picture = "\x1b[1;33;44m\xc9\xcd\xcd\xbb\x1b[0m Vorkadelic\r\n";
    for (int i = 0; i < 40; ++i)
        picture += "\x1b[3" + std::to_string(i % 8) + "m\xdb\xb2\xb1\xb0 row\r\n";
    dir.write("PIC.VRK", picture);
    // The menu, the text view, the menu again, 320x200, the menu, 640x480.
    const auto r = vtest::run(MURVEX_BIN, dir.path(), {"b Enter Esc v Enter Esc v Enter Esc Esc"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto names = vtest::snapshot_names(r);
    names.push_back("final");
    ASSERT_EQ(names.size(), 11u);
    std::map<std::string, int> sizes;
    for (const std::string& name : names) {
        const auto base = r.snapshots / name;
        const vtest::PngImage png = vtest::read_png(vtest::read_file(base.string() + ".png"));
        if (std::filesystem::exists(base.string() + ".vram"))
            EXPECT_EQ(png.frame, con::render(machine_of(vtest::snapshot(r, name)))) << name;
        else
            EXPECT_EQ(png.frame, frame_of_pgm(vtest::read_file(base.string() + ".pgm"))) << name;
        ++sizes[std::to_string(png.frame.width) + "x" + std::to_string(png.frame.height)];
    }
    EXPECT_EQ(sizes, (std::map<std::string, int>{{"720x400", 9}, {"320x200", 1}, {"640x480", 1}}));
}

// VORK_FONT=ps2-rom: the screen, and so each snapshot, in the PS/2 ROM's
// design, which is not the default's (its bar is broken).
TEST(SnapshotPng, VorkFontDrawsTheScreenInThePs2RomDesign) {
    if (con::glyph_table(con::TextFont::vga, con::FontFace::ps2_rom).height == 0)
        GTEST_SKIP() << "the build has no PS/2 ROM font";
    vtest::TempDir dir;
    dir.write("PIC.VRK", "||| \xFE\xFE \xB3");
    vtest::RunOptions opts{"Enter Esc Esc"};
    opts.env["VORK_FONT"] = "ps2-rom";
    const auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto names = vtest::snapshot_names(r);
    ASSERT_GE(names.size(), 2u);
    const auto base = r.snapshots / names[1];  // the picture shown
    const vtest::PngImage png = vtest::read_png(vtest::read_file(base.string() + ".png"));
    con::Machine m = machine_of(vtest::snapshot(r, names[1]));
    const con::Frame plain = con::render(m);
    m.font_face = con::FontFace::ps2_rom;
    EXPECT_EQ(png.frame, con::render(m));
    EXPECT_NE(png.frame, plain);
}

// The PNG written with a snapshot is in the DAC's colours and shows the
// blink toggle's bright backgrounds, as the window does.
TEST(SnapshotPng, ThePngHasTheDacsColoursAndTheBrightBackgrounds) {
    vtest::TempDir dir;
    con::Machine m;
    m.setcursortype(0);
    const uint8_t cell[2] = {' ', 0xC0};
    m.vramcopy(0, cell, 2);
    m.vga().setblink(false);
    m.vga().out(0x3C8, 12);
    for (int v : {10, 20, 30}) m.vga().out(0x3C9, static_cast<uint8_t>(v));
    ASSERT_TRUE(con::write_snapshot(dir.path().string(), "0001", m));
    const vtest::PngImage png = vtest::read_png(vtest::read_file(dir.path() / "0001.png"));
    ASSERT_EQ(png.frame.at(0, 0), 12) << "bit 7 a bright background";
    EXPECT_EQ(png.palette.at(12), (con::Rgb{40, 81, 121}));
    EXPECT_EQ(png.palette.at(0), con::vga_palette[0]);
}

}  // namespace
