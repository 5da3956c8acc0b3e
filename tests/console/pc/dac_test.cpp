// The DAC as a program programs it through ports 0x3C8 and 0x3C9.
#include "console/pc/dac.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/console_fixture.h"

namespace {

using con::Rgb;

// The DAC is read through the machine but changed only through its ports, as a program would: set
// writes the entry's index to 0x3C8, then red, green and blue to 0x3C9.
class Dac : public vtest::ConsoleTest {
protected:
    static const con::Dac& dac() { return machine().vga().dac(); }
    static void set(int entry, int r, int g, int b) {
        con::outportb(0x3C8, static_cast<uint8_t>(entry));
        for (int v : {r, g, b}) con::outportb(0x3C9, static_cast<uint8_t>(v));
    }
};

TEST_F(Dac, ThreeValuesSetAnEntryAndTheIndexStepsOnFrom255To0) {
    EXPECT_FALSE(dac().changed());
    // 255's three values, then a fourth starts entry 0, which changes only
    // once its blue has come.
    con::outportb(0x3C8, 255);
    // The six-bit values are widened to eight bits: 63 becomes 255, 21 becomes 85, and later 42
    // becomes 170, 10 becomes 40 and 1 becomes 4.
    for (int v : {63, 0, 21, 42, 10}) con::outportb(0x3C9, static_cast<uint8_t>(v));
    EXPECT_EQ(dac().colour(255), (Rgb{255, 0, 85}));
    EXPECT_EQ(dac().colour(0), con::vga_palette[0]);
    con::outportb(0x3C9, 1);
    EXPECT_EQ(dac().colour(0), (Rgb{170, 40, 4}));
    EXPECT_EQ(dac().colour(1), con::vga_palette[1]);
    EXPECT_TRUE(dac().changed(1));
    EXPECT_FALSE(dac().changed(0));
}

TEST_F(Dac, AValueKeepsItsLowSixBitsAndANewIndexStartsAtRed) {
    con::outportb(0x3C8, 4);
    con::outportb(0x3C9, 1);
    con::outportb(0x3C9, 2);   // left half done: a new index starts afresh
    set(4, 0xFF, 0x40, 0x3F);  // 63, 0, 63
    EXPECT_EQ(dac().colour(4), (Rgb{255, 0, 255}));
    // The neighbouring entry keeps its palette colour, so the write stopped after entry 4's blue.
    EXPECT_EQ(dac().colour(5), con::vga_palette[5]);
}

TEST_F(Dac, EveryModeSetPutsTheDacTheBlinkAndTheFontsBack) {
    // Only the glyph's first row is set; the other fifteen rows are zero.
    const uint8_t glyph[16] = {0xFF};
    // The same changes to the DAC, blink and fonts are made before each mode is set, and each must
    // be undone by the mode set.
    for (int mode : {0x03, 0x12, 0x13}) {
        set(1, 1, 2, 3);
        set(200, 4, 5, 6);
        con::setblink(0);
        con::loadfont(glyph, 65, 1, 16, 0);
        con::selectfonts(1, 2);
        con::setvideomode(mode);
        const con::Vga& v = machine().vga();
        EXPECT_EQ(v.dac().colours(), con::vga_palette) << mode;
        EXPECT_TRUE(v.blink()) << mode;
        EXPECT_EQ(v.fonts().glyph(0, 65), nullptr) << mode;
        EXPECT_EQ(v.fonts().plain(), 0) << mode;
        EXPECT_EQ(v.fonts().bright(), 0) << mode;
        // The index is back at entry 0's red.
        con::outportb(0x3C9, 63);
        con::outportb(0x3C9, 63);
        con::outportb(0x3C9, 63);
        EXPECT_EQ(v.dac().colour(0), (Rgb{255, 255, 255})) << mode;
        // Setting the mode again puts entry 0 back after the white written above, before the next
        // round's changes.
        con::setvideomode(mode);
    }
}

TEST_F(Dac, TheBlinkToggleTakesAnyNonZeroAsOn) {
    con::setblink(0);
    EXPECT_FALSE(machine().vga().blink());
    // A value of 2, not only 1, turns blink back on.
    con::setblink(2);
    EXPECT_TRUE(machine().vga().blink());
}

}  // namespace
