// TundraDraw: "\x18" "TUNDRA24", then characters drawn at a cursor, with
// codes between them: 1 moves the cursor (row, then column, four bytes
// each), 2, 4 and 6 draw the next character in a new foreground,
// background or both (four bytes each, the low three red, green, blue).
#include "murvex/formats/canvas.h"
#include "murvex/formats/nearest.h"
#include "murvex/formats/readers.h"

namespace murvex {

namespace {

constexpr std::string_view signature("\x18TUNDRA24", 9);
constexpr uint32_t lightgrey = 0xAAAAAA;

uint32_t be32(std::string_view d, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(d[at + i]);
    return v;
}

}  // namespace

std::string readtundra(std::string_view data, const RecordHints& h, Picture& p) {
    if (data.substr(0, signature.size()) != signature) return "no TundraDraw header";
    p.format = Format::tundra;
    p.ice = true;  // every cell has a background of its own: nothing blinks
    Canvas canvas(p, h.columns.value_or(80), 0, true, canvaswork(data.size()));
    uint32_t fg = lightgrey, bg = 0;
    for (std::size_t at = signature.size(); at < data.size() && !canvas.spent();) {
        const uint8_t code = static_cast<uint8_t>(data[at]);
        const std::size_t left = data.size() - at;
        uint8_t ch = code;
        if (code == 1) {
            if (left < 9) break;
            canvas.moveto(be32(data, at + 1), be32(data, at + 5));
            at += 9;
            continue;
        }
        if (code == 2 || code == 4) {
            if (left < 6) break;
            ch = static_cast<uint8_t>(data[at + 1]);
            (code == 2 ? fg : bg) = be32(data, at + 2) & 0xFFFFFF;
            at += 6;
        } else if (code == 6) {
            if (left < 10) break;
            ch = static_cast<uint8_t>(data[at + 1]);
            fg = be32(data, at + 2) & 0xFFFFFF;
            bg = be32(data, at + 6) & 0xFFFFFF;
            at += 10;
        } else {
            ++at;
        }
        const uint8_t attr = static_cast<uint8_t>(nearestcolour(bg) << 4 | nearestcolour(fg));
        canvas.put(ch, attr, fg, bg);
    }
    return canvas.finish();
}

}  // namespace murvex
