// How text cells outside the screen are to be shown: pictures made for
// screens other than the PC's 80x25 in the VGA's 9x16 cells, when a program
// hands them out of the PC. The screen itself always shows 80 columns in its
// own character generator, with the blink bit blinking.
#pragma once

#include <cstdint>
#include <vector>

namespace con {

// The character generators a picture's cells may be drawn in: the VGA's
// 8x16 text font, its 8x8 font of the 50-row modes, the EGA's 8x14.
enum class TextFont : uint8_t { vga, vga50, ega };

// The design and code page the generator's glyphs are in: code page 437 in
// the scene's design, the code pages SAUCE records name, the IBM PS/2 ROM's
// own 437 design, and the Amiga fonts SAUCE records name (8x16 each).
enum class FontFace : uint8_t {
    cp437,
    cp737,
    cp850,
    cp857,
    cp865,
    cp866,
    ps2_rom,
    cp855,
    cp860,
    cp861,
    cp863,
    cp852,
    topaz1,
    topaz1plus,
    topaz2,
    topaz2plus,
    potnoodle,
    microknight,
    microknightplus,
    mosoul,
};

// Each face's name: its code page's number, or its own.
struct FaceName {
    FontFace face;
    const char* name;
};
inline constexpr FaceName face_names[] = {
    {FontFace::cp437, "437"},       {FontFace::cp737, "737"}, {FontFace::cp850, "850"},
    {FontFace::cp857, "857"},       {FontFace::cp865, "865"}, {FontFace::cp866, "866"},
    {FontFace::ps2_rom, "ps2-rom"}, {FontFace::cp855, "855"}, {FontFace::cp860, "860"},
    {FontFace::cp861, "861"},       {FontFace::cp863, "863"}, {FontFace::cp852, "852"},
};

// The Amiga fonts as SAUCE names them, less its "Amiga " ("Topaz 2+").
inline constexpr FaceName amiga_faces[] = {
    {FontFace::topaz1, "Topaz 1"},
    {FontFace::topaz1plus, "Topaz 1+"},
    {FontFace::topaz2, "Topaz 2"},
    {FontFace::topaz2plus, "Topaz 2+"},
    {FontFace::potnoodle, "P0T-NOoDLE"},
    {FontFace::microknight, "MicroKnight"},
    {FontFace::microknightplus, "MicroKnight+"},
    {FontFace::mosoul, "mOsOul"},
};

struct TextLook {
    uint32_t columns = 80;  // cells a row, 1 to 65,535, as text memory lays them out
    // Attribute bit 7 selects the bright backgrounds (colours 8-15) instead
    // of blinking, as the VGA does with blinking switched off.
    bool ice = false;
    TextFont font = TextFont::vga;
    FontFace face = FontFace::cp437;
    // Dots a cell is wide: 9 (the ninth repeating the eighth for the line
    // drawing codes C0-DF, blank for the others) or 8.
    int spacing = 9;
    // Stretched as a CRT showed a 640x400 screen at 4:3: every 20 pixel rows
    // made 27 (console/monitor/aspect.h), each a row of the picture repeated.
    bool aspect = false;
    // The picture's own sixteen colours for the attributes, 0xRRGGBB, as it
    // set the DAC; empty for the VGA's.
    std::vector<uint32_t> palette = {};
    // A character generator of its own in place of `font`: 256 or 512 glyphs
    // of `glyphheight` lines (1 to 32), a byte a line, the high bit the
    // leftmost dot. With 512, attribute bit 3 picks the second 256, as the
    // VGA's character map select does.
    std::vector<uint8_t> glyphs = {};
    int glyphheight = 0;
    // Each cell's own foreground and background, 0xRRGGBB, in place of its
    // attribute's colours (a 24-bit picture); empty for none.
    std::vector<uint32_t> cellcolours = {};
};

}  // namespace con
