// Code page 437's glyphs as a terminal is sent them: UTF-8, or on a terminal
// that is not UTF-8 the code page's own bytes with ASCII look-alikes for the
// control codes, and one-column stand-ins where the terminal draws a glyph
// two columns wide. Built at compile time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/terminal/caps.h"
#include "console/terminal/page.h"
#include "console/terminal/sendbytes.h"

namespace con {

// The bytes a glyph is sent as: its UTF-8 form, or on a terminal that is not
// UTF-8 the code page 437 byte itself where that byte is no control code, and an
// ASCII look-alike where it is.
std::string_view glyph_bytes(uint8_t glyph, bool utf8);

// The cell as the terminal is sent it: where the terminal draws the glyph two
// columns wide, which no cell can hold, a one-column look-alike in its place.
TermCell cell_as_sent(TermCell cell, const TermCaps& caps);

// Every glyph's bytes, for a UTF-8 terminal or another.
const std::array<Bytes, 256>& glyph_table(bool utf8);

}  // namespace con
