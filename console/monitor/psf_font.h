// Build-time reader of a Linux console font (PSF version 1, gzipped or not)
// that is to be the PC's character generator: 256 glyphs 8 dots wide and 16
// lines high, glyph n drawn for byte n. Its Unicode table must say that the
// glyphs are code page 437 in that order, so a font of another code page or a
// reordered one is refused rather than drawn wrongly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fontgen {

using Glyph = std::array<uint8_t, 16>;  // a line a byte, the high bit leftmost
using Glyphs = std::array<Glyph, 256>;

// Reads the font at path into out. On failure, false with why saying what is
// wrong with the file.
bool read_psf(const std::string& path, Glyphs& out, std::string& why);

}  // namespace fontgen
