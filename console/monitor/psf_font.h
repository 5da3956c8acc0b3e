// Build-time reader of a Linux console font (PSF version 1, gzipped or not)
// that is to be the PC's character generator: 256 glyphs 8 dots wide, glyph
// n drawn for byte n. Read as the 8x16 code page 437 font, its Unicode table
// must say that the glyphs are code page 437 in that order, so a font of
// another code page or a reordered one is refused rather than drawn wrongly;
// read as a code page's font (console-data's cp850-8x14 and the like), it is
// taken at its own height with whatever table it has.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

using Glyph = std::array<uint8_t, 16>;  // a line a byte, the high bit leftmost
using Glyphs = std::array<Glyph, 256>;

// Per glyph, the characters the font's Unicode table says it stands for.
using Table = std::vector<std::vector<char32_t>>;

// Reads the 8x16 code page 437 font at path into out. On failure, false with
// why saying what is wrong with the file.
bool read_psf(const std::string& path, Glyphs& out, std::string& why);

// Reads a font of 256 glyphs `height` lines high (at most 16) into out,
// lines past the height blank, and its Unicode table into table: 256 lists,
// or none at all for a font without one.
bool read_psf_font(const std::string& path, int height, Glyphs& out, Table& table,
                   std::string& why);

}  // namespace fontgen
