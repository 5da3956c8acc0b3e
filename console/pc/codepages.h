// The characters of the code pages SAUCE records name besides 437: each
// one's upper half (codes 0x80 to 0xFF), written from IBM's published code
// charts; their lower halves are code page 437's (cp437.h), as the PC's
// fonts draw them. The one set of these tables: the build-time font tool
// assembles fonts through them, and the gallery gives a picture's text in
// the characters of the face it is drawn in.
#pragma once

#include <cstdint>

#include "console/pc/textlook.h"

namespace con {

// The characters of codes 0x80 to 0xFF in code page `number` (U+FFFD where
// the page has none); nullptr for 437, whose whole table is cp437.h's, and
// for a page not here.
const char32_t* codepage_upper(int number);

// The character byte b shows in the face's code page, as a cell shows it:
// 0 and 255 a space, the lower half and a face of no code page here (the PS/2
// ROM's, the Amiga fonts) code page 437's.
char32_t face_char(FontFace face, uint8_t b);

}  // namespace con
