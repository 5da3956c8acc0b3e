/*
 * Parses XBin's fixed header and words its parts for display. readxbinheader gives the width,
 * height, font height and flags that readxbin and the info view draw on, and xbinempty and
 * xbinflagnames phrase them.
 */
#include "murvex/formats/xbinheader.h"

#include <utility>

#include "murvex/formats/readers.h"

namespace murvex {

std::optional<XBinHeader> readxbinheader(std::string_view data) {
    if (data.size() < xbinheadersize || data.substr(0, 5) != std::string_view("XBIN\x1a", 5))
        return std::nullopt;
    // Width and height come through le16 from offsets 5 and 7. Font height and flags are single
    // bytes at 9 and 10.
    return XBinHeader{le16(data, 5), le16(data, 7), static_cast<uint8_t>(data[9]),
                      static_cast<uint8_t>(data[10])};
}

std::string xbinempty(const XBinHeader& h) {
    return std::string("an empty picture (its header gives 0 ") +
           (h.width == 0 ? "columns" : "rows") + ")";
}

std::string xbinflagnames(uint8_t flags) {
    constexpr std::pair<uint8_t, const char*> names[] = {{xbinpalette, "palette"},
                                                         {xbinfont, "font"},
                                                         {xbinpacked, "compressed"},
                                                         {xbinnonblink, "non-blink"},
                                                         {xbin512, "512 characters"}};
    std::string out;
    for (const auto& [bit, name] : names)
        if (flags & bit) out += std::string(out.empty() ? "" : ", ") + name;
    // Bits 5 to 7 have no flag of their own, so they are reported together rather than silently
    // dropped.
    if (flags & 0xE0) out += std::string(out.empty() ? "" : ", ") + "bits 5-7 (meaning nothing)";
    return out.empty() ? "none" : out;
}

}  // namespace murvex
