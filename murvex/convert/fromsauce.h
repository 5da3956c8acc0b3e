// The converter's --sauce: how a picture's SAUCE record says it was meant to
// be seen (its width, iCE colours, letter spacing, font), taken for whatever
// the command line left unsaid, and the picture read by it: --export, --cat
// and the gallery all read their pictures here. The record is read by murvex/sauce/ and
// trusted only as far as it is sound.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "murvex/convert/options.h"
#include "murvex/convert/picture.h"

namespace murvex {

// The font a SAUCE font name stands for, of those the converter draws in:
// the IBM VGA, VGA50, EGA and EGA43 fonts, in code page 437 or with no code
// page named. Nothing for any other.
std::optional<con::TextFont> saucefont(std::string_view name);

// Takes into `o` the parts of the look the record of the picture at `path`
// gives and the command line did not set; a record that names a font the
// converter lacks leaves the font as it was, with a line saying so in
// `note`. False when the file cannot be read (con::filefault() says why).
bool takesauce(const std::string& path, ConvertOptions& o, std::string& note);

// The picture at `path` read as the converter reads it for o.viewer: under
// o.sauce the look its record gives taken first, then the picture on a grid
// as wide as the look (`written` as loadpicture has it). False when the file
// cannot be read (con::filefault() says why); `note` as takesauce gives it.
bool readpicture(const std::string& path, ConvertOptions& o, LoadedPicture& pic, std::string& note,
                 std::vector<uint32_t>* written = nullptr);

}  // namespace murvex
