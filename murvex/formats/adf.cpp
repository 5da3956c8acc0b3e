// Artworx ADF: a version byte, a palette of the EGA's 64 colours, an 8x16
// font of 256 characters, then the cells, 80 a row.
#include "murvex/formats/readers.h"
#include "murvex/formats/textcells.h"

namespace murvex {

namespace {

constexpr std::size_t palettesize = 64 * 3, fontsize = 256 * 16;
constexpr std::size_t cellsat = 1 + palettesize + fontsize;
// Where the sixteen text colours stand among the 64, as the EGA's
// attribute controller picks them.
constexpr uint8_t textcolours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

std::string readadf(std::string_view data, const RecordHints& h, Picture& p) {
    if (data.size() < cellsat) return "shorter than an Artworx header, palette and font";
    if (!storedcells(data.substr(cellsat), 80, p)) return "no cells, or more than murvex reads";
    p.format = Format::adf;
    // Artworx drew with bright backgrounds; a sound record may say otherwise.
    p.ice = h.ice.value_or(true);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    p.palette.clear();
    for (const uint8_t c : textcolours) p.palette.push_back(daccolour(bytes + 1 + 3 * c));
    p.font.assign(bytes + 1 + palettesize, bytes + cellsat);
    p.fontheight = 16;
    return {};
}

}  // namespace murvex
