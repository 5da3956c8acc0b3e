// The converter's --sauce: how a picture's SAUCE record says it was meant to
// be seen (its width, iCE colours, letter spacing, font, aspect), taken for
// whatever the command line left unsaid. The record is read by murvex/sauce/
// and trusted only as far as it is sound.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "murvex/convert/options.h"
#include "murvex/convert/picture.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

// The font a SAUCE font name stands for, of those the converter draws in:
// the IBM VGA, VGA50, EGA and EGA43 fonts, with no code page named or one of
// those con::face_names numbers ("IBM VGA 850"). Nothing for any other; the
// caller asks whether this build made it.
struct FontChoice {
    con::TextFont font;
    con::FontFace face;
};
std::optional<FontChoice> saucefont(std::string_view name);

// The look's font as --info names it ("EGA 8x14 font, code page 850").
std::string fontlabel(const con::TextLook& look);

// The font --sauce draws a record's font name in: the one it names where
// murvex has it, else vga (code page 437) with `lacked` set.
FontChoice drawnfont(std::string_view name, bool& lacked);

// Takes into `o` the parts of the look the picture's record gives and the
// command line did not set, the aspect flag's stretch too; a record that
// names a font the converter lacks leaves the font as it was, with a line
// saying so in `note`.
void takesauce(const std::optional<Sauce>& record, ConvertOptions& o, std::string& note);

}  // namespace murvex
