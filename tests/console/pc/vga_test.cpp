#include "console/pc/vga.h"

#include <gtest/gtest.h>

#include <array>

#include "console/console.h"
#include "console/pc/machine.h"
#include "support/console_fixture.h"

namespace {

using con::Vga;

void gc(Vga& v, int index, uint8_t value) {
    v.out(con::port_gc_index, static_cast<uint8_t>(index));
    v.out(con::port_gc_data, value);
}

std::array<uint8_t, 4> planes(const Vga& v, uint32_t offset) {
    return {v.plane(0)[offset], v.plane(1)[offset], v.plane(2)[offset], v.plane(3)[offset]};
}

// The eight pixels of one byte set to colours 1..8, one pixel at a time in
// write mode 2, each write after a read that loads the latches.
void draw_colours_1_to_8(Vga& v, uint32_t offset) {
    gc(v, con::gc_mode, 2);
    for (int b = 0; b < 8; ++b) {
        gc(v, con::gc_bit_mask, static_cast<uint8_t>(0x80 >> b));
        v.read(offset);
        v.write(offset, static_cast<uint8_t>(0xF0 | (b + 1)));  // only the low four bits count
    }
}

// Mode 12h with colours 1..8 at the offset.
Vga vga640_with_colours_1_to_8(uint32_t offset) {
    Vga v;
    v.setmode(con::mode_vga640);
    draw_colours_1_to_8(v, offset);
    return v;
}

using Planes = std::array<uint8_t, 4>;

TEST(Vga, WriteMode2SetsOnePixelPerMaskedBitInAllPlanes) {
    Vga v = vga640_with_colours_1_to_8(100);
    // Plane p holds bit p of each pixel's colour, the leftmost pixel in bit 7.
    EXPECT_EQ(planes(v, 100), (Planes{0xAA, 0x66, 0x1E, 0x01}));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(v.pixel(160 + x, 1), x + 1) << x;  // line 1, byte 20
    EXPECT_EQ(v.pixel(159, 1), 0);
    EXPECT_EQ(v.pixel(168, 1), 0);

    // Two bits at once: both pixels take the colour, the other six keep theirs.
    gc(v, con::gc_bit_mask, 0x18);
    v.read(100);
    v.write(100, 0x0F);
    EXPECT_EQ(planes(v, 100), (Planes{0xBA, 0x7E, 0x1E, 0x19}));
}

TEST(Vga, UnmaskedBitsComeFromTheLatchesOfTheLastRead) {
    Vga v = vga640_with_colours_1_to_8(100);
    gc(v, con::gc_bit_mask, 0x80);
    v.read(100);      // latches hold offset 100
    v.write(200, 0);  // leftmost pixel black, the rest copied from the latches
    EXPECT_EQ(planes(v, 200), (Planes{0x2A, 0x66, 0x1E, 0x01}));
}

TEST(Vga, WriteMode1StoresTheLatchesWhateverTheDataAndMask) {
    Vga v = vga640_with_colours_1_to_8(100);
    gc(v, con::gc_mode, 1);
    gc(v, con::gc_bit_mask, 0x0F);
    EXPECT_EQ(v.read(100), 0xAA);  // read mode 0 answers plane 0
    EXPECT_EQ((Planes{v.latch(0), v.latch(1), v.latch(2), v.latch(3)}),
              (Planes{0xAA, 0x66, 0x1E, 0x01}));
    v.write(38399, 0x55);
    EXPECT_EQ(planes(v, 38399), (Planes{0xAA, 0x66, 0x1E, 0x01}));
    EXPECT_EQ(planes(v, 100), (Planes{0xAA, 0x66, 0x1E, 0x01}));
}

TEST(Vga, TheOtherControllerFunctions) {
    Vga v = vga640_with_colours_1_to_8(0);  // planes AA 66 1E 01 at offset 0
    struct Case {
        const char* what;
        uint8_t setreset, enable, rotate, mode, mask, data;
        Planes expect;
    } cases[] = {
        {"mode 0, data to every plane", 0, 0, 0, 0, 0xFF, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
        {"mode 0 through the mask", 0, 0, 0, 0, 0x0F, 0x00, {0xA0, 0x60, 0x10, 0x00}},
        {"mode 0, set/reset on planes 0 and 3",
         0x09,
         0x0F,
         0,
         0,
         0xFF,
         0x00,
         {0xFF, 0x00, 0x00, 0xFF}},
        {"mode 0, AND", 0, 0, 0x08, 0, 0xFF, 0x0F, {0x0A, 0x06, 0x0E, 0x01}},
        {"mode 2, OR", 0, 0, 0x10, 2, 0xFF, 0x05, {0xFF, 0x66, 0xFF, 0x01}},
        {"mode 3, data masks the set/reset colour",
         0x06,
         0,
         0,
         3,
         0xF0,
         0x3C,
         {0x8A, 0x76, 0x3E, 0x01}},
    };
    for (const auto& c : cases) {
        Vga w = v;
        gc(w, con::gc_setreset, c.setreset);
        gc(w, con::gc_enable_setreset, c.enable);
        gc(w, con::gc_rotate, c.rotate);
        gc(w, con::gc_mode, c.mode);
        gc(w, con::gc_bit_mask, c.mask);
        w.read(0);
        w.write(0, c.data);
        EXPECT_EQ(planes(w, 0), c.expect) << c.what;
    }
    // Read map select, and read mode 1's colour compare.
    gc(v, con::gc_mode, 0);
    gc(v, con::gc_read_map, 2);
    EXPECT_EQ(v.read(0), 0x1E);
    gc(v, con::gc_mode, 0x08);
    gc(v, con::gc_colour_compare, 5);
    EXPECT_EQ(v.read(0), 0x08);  // pixel 4 has colour 5
    gc(v, con::gc_colour_care, 0x01);
    EXPECT_EQ(v.read(0), 0xAA);  // every odd colour
}

TEST(Vga, WriteModes0And3RotateTheDataRightByTheCount) {
    Vga v = vga640_with_colours_1_to_8(0);  // planes AA 66 1E 01 at offset 0
    gc(v, con::gc_bit_mask, 0xFF);
    // Mode 0: 0x0F rotated, then XORed into the latches. Mode 3: 0x3C rotated
    // masks set/reset colour 6 over the latches. Only the count 4 reads the
    // same rotated left, so every other count tells the direction.
    struct Case {
        uint8_t count;
        Planes xored, masked;
    } cases[] = {
        {1, {0x2D, 0xE1, 0x99, 0x86}, {0xA0, 0x7E, 0x1E, 0x01}},
        {2, {0x69, 0xA5, 0xDD, 0xC2}, {0xA0, 0x6F, 0x1F, 0x00}},
        {3, {0x4B, 0x87, 0xFF, 0xE0}, {0x28, 0xE7, 0x9F, 0x00}},
        {4, {0x5A, 0x96, 0xEE, 0xF1}, {0x28, 0xE7, 0xDF, 0x00}},
        {5, {0xD2, 0x1E, 0x66, 0x79}, {0x0A, 0xE7, 0xFF, 0x00}},
        {6, {0x96, 0x5A, 0x22, 0x3D}, {0x0A, 0xF6, 0xFE, 0x01}},
        {7, {0xB4, 0x78, 0x00, 0x1F}, {0x82, 0x7E, 0x7E, 0x01}},
    };
    for (const auto& c : cases) {
        Vga w = v;
        gc(w, con::gc_rotate, 0x18 | c.count);
        gc(w, con::gc_mode, 0);
        w.read(0);
        w.write(0, 0x0F);
        EXPECT_EQ(planes(w, 0), c.xored) << "mode 0, rotate " << int(c.count) << " then XOR";
        w = v;
        gc(w, con::gc_setreset, 0x06);
        gc(w, con::gc_rotate, c.count);
        gc(w, con::gc_mode, 3);
        w.read(0);
        w.write(0, 0x3C);
        EXPECT_EQ(planes(w, 0), c.masked) << "mode 3, rotate " << int(c.count);
    }
}

TEST(Vga, ModeSetClearsMemoryAndTheControllerAndReportsTheMode) {
    con::Machine m;
    m.setmode(con::mode_vga640);
    EXPECT_EQ(m.mode(), 18);
    Vga& v = m.vga();
    draw_colours_1_to_8(v, 65535);
    gc(v, con::gc_mode, 1);
    m.setmode(con::mode_vga640);
    EXPECT_EQ(planes(v, 65535), (Planes{0, 0, 0, 0}));
    EXPECT_EQ(v.reg(con::gc_mode), 0);
    EXPECT_EQ(v.reg(con::gc_bit_mask), 0xFF);

    m.setmode(con::mode_vga320);
    EXPECT_EQ(m.mode(), 19);
    EXPECT_EQ(v.width(), 320);
    EXPECT_EQ(v.height(), 200);
    for (uint32_t o = 0; o < con::vga_window; o += 7) v.write(o, 0x2B);
    v.write(65535, 9);
    EXPECT_EQ(v.pixel(7, 0), 0x2B);
    EXPECT_EQ(v.pixel(319, 199), 0);  // offset 63999 is not a multiple of 7
    m.setmode(con::mode_vga320);
    for (uint32_t o = 0; o < con::vga_window; ++o) ASSERT_EQ(v.read(o), 0) << o;

    m.setmode(0x04);  // a mode this card is not given: ignored
    EXPECT_EQ(m.mode(), 19);
    m.setmode(3);
    EXPECT_EQ(m.mode(), 3);
    EXPECT_EQ(m.cell(0, 0).ch, ' ');
    EXPECT_EQ(m.cell(0, 0).attr, 7);
}

TEST(Vga, ThePictureTailOf13hIsPlainMemoryAndNothingAnswersOutsideTheWindow) {
    Vga v;
    v.setmode(con::mode_vga320);
    for (uint32_t o = 64000; o < con::vga_window; ++o) ASSERT_EQ(v.read(o), 0);
    v.write(64000, 5);
    EXPECT_EQ(v.read(64000), 5);  // stored, never shown
    v.write(con::vga_window, 7);
    EXPECT_EQ(v.read(con::vga_window), 0xFF);
    v.setmode(0x03);  // text mode maps nothing at 0xA000
    v.write(10, 3);
    EXPECT_EQ(v.read(10), 0xFF);
    EXPECT_EQ(v.width(), 0);
}

TEST(Vga, ScanlinesGiveTheColourIndicesOfEachMode) {
    Vga v = vga640_with_colours_1_to_8(479 * 80 + 79);  // the last eight pixels of the screen
    std::array<uint8_t, 640> line{};
    v.scanline(479, line.data());
    for (int x = 0; x < 632; ++x) ASSERT_EQ(line[x], 0) << x;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(line[632 + x], x + 1);
    v.setmode(con::mode_vga320);
    v.write(199 * 320 + 5, 12);
    v.scanline(199, line.data());
    EXPECT_EQ(line[5], 12);
    EXPECT_EQ(line[4], 0);
}

class VgaCalls : public vtest::ConsoleTest {};

TEST_F(VgaCalls, ProgramsReachTheCardThroughTheConsole) {
    con::setvideomode(0x12);
    EXPECT_EQ(machine().mode(), 0x12);
    con::outportb(0x3CE, 5);
    con::outportb(0x3CF, 2);
    con::outportb(0x3CE, 8);
    con::outportb(0x3CF, 0x01);
    con::peekvga(80);
    con::pokevga(80, 9);
    EXPECT_EQ(machine().vga().pixel(7, 1), 9);
    con::outportb(0x3C4, 2);  // the sequencer is not wired: nothing changes
    EXPECT_EQ(machine().vga().reg(con::gc_bit_mask), 0x01);
    con::setvideomode(3);
    EXPECT_EQ(machine().mode(), 3);
    EXPECT_EQ(con::peekvga(80), 0xFF);
}

}  // namespace
