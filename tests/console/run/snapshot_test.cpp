#include "console/run/snapshot.h"

#include <gtest/gtest.h>

#include "console/pc/machine.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

TEST(Snapshot, GraphicsModesAreWrittenAsPgmOfColourIndices) {
    vtest::TempDir dir;
    con::Machine m;
    m.setmode(con::mode_vga320);
    m.vga().write(0, 4);
    m.vga().write(199 * 320 + 319, 15);
    m.vga().write(100, 0x1C);  // not one of the sixteen: its low four bits
    ASSERT_TRUE(con::write_snapshot(dir.path().string(), "0001", m));
    std::string pgm = vtest::read_file(dir.path() / "0001.pgm");
    const std::string head = "P5\n320 200\n15\n";
    ASSERT_EQ(pgm.size(), head.size() + 64000);
    EXPECT_EQ(pgm.substr(0, head.size()), head);
    EXPECT_EQ(pgm[head.size()], 4);
    EXPECT_EQ(pgm[head.size() + 100], 12);
    EXPECT_EQ(pgm.back(), 15);
    EXPECT_NE(vtest::read_file(dir.path() / "0001.json").find("\"mode\": 19,"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "0001.vram"));
    EXPECT_FALSE(fs::exists(dir.path() / "0001.txt"));

    m.setmode(con::mode_vga640);
    m.vga().write(80, 0x01);  // write mode 0: pixel 7 of line 1 in colour 15
    ASSERT_TRUE(con::write_snapshot(dir.path().string(), "0002", m));
    pgm = vtest::read_file(dir.path() / "0002.pgm");
    const std::string head640 = "P5\n640 480\n15\n";
    ASSERT_EQ(pgm.size(), head640.size() + 640 * 480);
    EXPECT_EQ(pgm.substr(0, head640.size()), head640);
    EXPECT_EQ(pgm[head640.size() + 640 + 7], 15);
    EXPECT_EQ(pgm[head640.size() + 640 + 6], 0);
    EXPECT_NE(vtest::read_file(dir.path() / "0002.json").find("\"mode\": 18,"), std::string::npos);

    m.setmode(3);
    ASSERT_TRUE(con::write_snapshot(dir.path().string(), "0003", m));
    EXPECT_FALSE(fs::exists(dir.path() / "0003.pgm"));
    EXPECT_EQ(vtest::read_file(dir.path() / "0003.vram").size(), 4000u);
}

}  // namespace
