// An XBin file's header, read on its own: the reader draws from it, and
// --info tells it where no SAUCE record says anything of the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace murvex {

enum XBinFlags : uint8_t {
    xbinpalette = 1,
    xbinfont = 2,
    xbinpacked = 4,
    xbinnonblink = 8,
    xbin512 = 16
};

struct XBinHeader {
    uint32_t width = 0, height = 0;  // cells a row, rows; 0 gives no cells at all
    uint8_t fontheight = 0;          // lines a glyph of the font it brings
    uint8_t flags = 0;
    bool empty() const { return width == 0 || height == 0; }
};
inline constexpr std::size_t xbinheadersize = 11;

// The header at the start of `data`; nothing where it holds none.
std::optional<XBinHeader> readxbinheader(std::string_view data);

// What a header of no cells declares: "an empty picture (its header gives
// 0 columns)", or rows; nothing to draw, and no fault.
std::string xbinempty(const XBinHeader& h);

// The flags set, in words ("palette, font, compressed"), or "none".
std::string xbinflagnames(uint8_t flags);

}  // namespace murvex
