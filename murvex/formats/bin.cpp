// BIN: the text memory of a screen wider than the PC's, saved as it stands.
#include "murvex/formats/readers.h"
#include "murvex/formats/textcells.h"

namespace murvex {

std::string readbin(std::string_view data, const RecordHints& h, Picture& p) {
    // Most BIN pictures were drawn 160 columns wide; the record says otherwise.
    if (!storedcells(data, h.columns.value_or(160), p))
        return "no cells, or more than murvex reads";
    p.format = Format::bin;
    p.ice = h.ice.value_or(false);
    return {};
}

}  // namespace murvex
