// The characters a picture's bytes are in the code page its font is drawn
// in: 437 (the PC's own, and the PS/2 ROM's design of it) and the code
// pages a SAUCE record may name, 737, 850, 857, 865 and 866. The tables were
// made from Debian's Python codecs of the same names; the control codes and
// the low half are 437's glyphs in every one, as the fonts draw them.
#pragma once

#include <cstdint>

#include "console/pc/textlook.h"

namespace murvex {

// The Unicode character of byte `b` in the face's code page, as the screen
// shows it: 0 and 255 a space.
char32_t glyphof(con::FontFace face, uint8_t b);

}  // namespace murvex
