// How text cells outside the screen are to be shown: pictures made for
// screens other than the PC's 80x25 in the VGA's 9x16 cells, when a program
// hands them out of the PC. The screen itself always shows 80 columns in its
// own character generator, with the blink bit blinking.
#pragma once

#include <cstdint>

namespace con {

// The character generators a picture's cells may be drawn in: the VGA's
// 8x16 text font, its 8x8 font of the 50-row modes, the EGA's 8x14.
enum class TextFont : uint8_t { vga, vga50, ega };

struct TextLook {
    uint32_t columns = 80;  // cells a row, 1 to 255, as text memory lays them out
    // Attribute bit 7 selects the bright backgrounds (colours 8-15) instead
    // of blinking, as the VGA does with blinking switched off.
    bool ice = false;
    TextFont font = TextFont::vga;
    // Dots a cell is wide: 9 (the ninth repeating the eighth for the line
    // drawing codes C0-DF, blank for the others) or 8.
    int spacing = 9;
};

}  // namespace con
