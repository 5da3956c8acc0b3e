// A picture file read whole into cells, in whichever format it was drawn:
// the cells with their width and height, and what the format brings of its
// own (iCE colours, a palette, a character generator, 24-bit colours). The
// readers beside this file make one from a file's bytes; the converter
// draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace murvex {

enum class Format : uint8_t { ansi, bin, xbin, adf, idf, tundra, pcboard, avatar };

// The format's name as --info and messages give it ("XBin").
const char* formatname(Format f);

// The most cells a picture read here may have: a header or a cursor that
// would make more is refused or stops, so no file costs more memory than
// this (4 MiB of cells). Every picture of the most pixels drawn (128
// million) in a font of 8 lines or more fits.
inline constexpr uint32_t picturecellmax = 1u << 21;

// The widest picture read here, in cells: as wide as a SAUCE record or an
// XBin header can say.
inline constexpr uint32_t picturecolumnsmax = 65535;

struct Picture {
    Format format = Format::ansi;
    uint32_t width = 80, height = 0;  // cells a row, and rows
    std::vector<uint8_t> cells;       // width * height cells: character, attribute
    bool ice = false;                 // attribute bit 7 a bright background
    // Sixteen colours of its own for the attributes, 0xRRGGBB; empty: the VGA's.
    std::vector<uint32_t> palette;
    // A character generator of its own: 256 or 512 glyphs of `fontheight`
    // lines, one byte a line; empty: the look's font.
    std::vector<uint8_t> font;
    int fontheight = 0;
    // For each cell its foreground and background as 0xRRGGBB (TundraDraw);
    // empty: the attributes' colours.
    std::vector<uint32_t> colours;
};

// A palette stored as the VGA's DAC takes it, three 6-bit levels a colour,
// as 0xRRGGBB with each level stretched to 8 bits as the monitor shows it.
uint32_t daccolour(const uint8_t* rgb);

}  // namespace murvex
