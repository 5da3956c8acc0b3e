// What the build-time font tools write: a character generator as a C++
// source file, one array of 256 glyphs, each glyph a line of hex bytes
// labelled by its code. vork_fontgen and vork_amigafontgen both write
// through it, so every generated font reads alike and font.h's declarations
// match them all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fontgen {

// Writes `output`: a first line saying `tool` made it from `source`, then
// the array `name` of 256 glyphs of `lines` lines, line `line` of code
// `code` being dots(code, line) (the high bit leftmost). `label`, where
// given, adds its text to each glyph's comment after the code. False when
// the file could not be written.
bool write_font_source(const std::string& output, const std::string& tool,
                       const std::string& source, const std::string& name, int lines,
                       const std::function<uint8_t(int code, int line)>& dots,
                       const std::function<std::string(int code)>& label = nullptr);

}  // namespace fontgen
