// BIN: the text memory of a screen wider than the PC's, saved as it stands.
#include "murvex/formats/readers.h"
#include "murvex/formats/textcells.h"

namespace murvex {

std::string readbin(std::string_view data, const RecordHints& h, Picture& p) {
    // Most BIN pictures were drawn 160 columns wide; the record says otherwise.
    const uint32_t width = h.columns.value_or(160);
    if (data.size() < 2) return "no cells";
    if (!storedcells(data, width, p))
        return std::to_string(data.size() / 2) + " cells in rows of " + std::to_string(width) +
               ": at most " + std::to_string(picturecellmax);
    p.format = Format::bin;
    p.ice = h.ice.value_or(false);
    return {};
}

}  // namespace murvex
