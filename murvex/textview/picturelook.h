// The look a picture brings to the text screen, set on the VGA as a DOS
// viewer sets it: iCE colours by the BIOS's blink toggle (attribute bit 7 a
// bright background), the file's sixteen colours into the DAC's first
// entries (the text colours), its font into the VGA's font memory (512
// characters in two blocks, attribute bit 3 picking the second). A mode set
// puts all of it back, so a viewer that set any of it leaves by one.
#pragma once

#include <cstdint>
#include <vector>

#include "murvex/viewer/viewedfile.h"

namespace murvex {

struct PictureLook {
    bool ice = false;
    std::vector<uint32_t> palette;  // 16 colours 0xRRGGBB; empty: the VGA's
    std::vector<uint8_t> font;      // 256 or 512 glyphs; empty: the built-in
    int fontheight = 0;             // lines a glyph, 1 to 32

    // Whether any of it differs from what a mode set leaves.
    bool any() const { return ice || !palette.empty() || !font.empty(); }
};

// What the file's format, or an ANSI file's record, says of its look. A
// palette of other than sixteen colours or a font of other than 256 or 512
// glyphs of 1 to 32 lines is none.
PictureLook lookof(const ViewedFile& v);

// Sets the look on the VGA; nothing for one with nothing to set.
void setlook(const PictureLook& look);

}  // namespace murvex
