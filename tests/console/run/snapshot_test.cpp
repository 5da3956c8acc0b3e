/*
 * Checks what write_snapshot writes for each display mode. Graphics modes give a .pgm of colour
 * indices beside the .json state, and text mode gives a raw .vram dump. The .json carries blink
 * and dac entries only once a program has changed those. Each test writes numbered snapshots into
 * a TempDir from one Machine whose mode and VGA state change between calls.
 */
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
    // 0x1C keeps its low four bits, 0xC, so the PGM holds 12 at offset 100.
    m.vga().write(100, 0x1C);  // not one of the sixteen: its low four bits
    ASSERT_TRUE(con::write_snapshot(dir.path().string(), "0001", m));
    std::string pgm = vtest::read_file(dir.path() / "0001.pgm");
    const std::string head = "P5\n320 200\n15\n";
    // 320 × 200 pixels at one byte each make 64000 bytes after the header, whose maximum value is
    // 15.
    ASSERT_EQ(pgm.size(), head.size() + 64000);
    EXPECT_EQ(pgm.substr(0, head.size()), head);
    EXPECT_EQ(pgm[head.size()], 4);
    EXPECT_EQ(pgm[head.size() + 100], 12);
    // Pixel 199 * 320 + 319 = 63999 is the last byte of the file.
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
    // Mode 3 is written as 4000 bytes, 80 × 25 character and attribute pairs, with no PGM.
    EXPECT_EQ(vtest::read_file(dir.path() / "0003.vram").size(), 4000u);
}

// The state says what a program changed of the VGA's look, and only then.
TEST(Snapshot, TheJsonHasTheBlinkToggleAndTheTextColoursOnceChanged) {
    vtest::TempDir dir;
    con::Machine m;
    auto json = [&](const char* name) {
        EXPECT_TRUE(con::write_snapshot(dir.path().string(), name, m));
        return vtest::read_file(dir.path() / (std::string(name) + ".json"));
    };
    auto set = [&](int entry, int r, int g, int b) {
        // Port 0x3C8 picks the DAC entry; the next three writes to 0x3C9 set its red, green and
        // blue.
        m.vga().out(0x3C8, static_cast<uint8_t>(entry));
        for (int v : {r, g, b}) m.vga().out(0x3C9, static_cast<uint8_t>(v));
    };
    const std::string plain = json("0001");
    EXPECT_EQ(plain.find("blink"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("dac"), std::string::npos) << plain;

    set(16, 1, 2, 3);  // not a text colour
    // Entry 16 lies outside the sixteen text colours, so changing it adds no dac list.
    EXPECT_EQ(json("0002").find("dac"), std::string::npos);

    m.vga().setblink(false);
    set(3, 63, 32, 1);
    const std::string changed = json("0003");
    EXPECT_NE(changed.find(", \"blink\": false"), std::string::npos) << changed;
    vtest::Snapshot s;
    s.json = changed;
    EXPECT_FALSE(s.flag("blink"));
    const std::vector<long> dac = s.list("dac");
    // 16 text colours × 3 components = 48.
    ASSERT_EQ(dac.size(), 48u) << changed;
    EXPECT_EQ(std::vector<long>(dac.begin(), dac.begin() + 15),
              (std::vector<long>{0, 0, 0, 0, 0, 42, 0, 42, 0, 63, 32, 1, 42, 0, 0}));
    EXPECT_EQ(std::vector<long>(dac.end() - 3, dac.end()), (std::vector<long>{63, 63, 63}));
    // The dac list closes the object, last in the file.
    EXPECT_EQ(changed.substr(changed.size() - 3), "]}\n");
}

}  // namespace
