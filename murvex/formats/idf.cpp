// iCEDraw IDF: a header ("\x04" "1.4" and the window x1, y1, x2, y2), the
// cells in runs, then an 8x16 font and the palette at the very end.
#include "murvex/formats/readers.h"

namespace murvex {

namespace {

constexpr std::size_t headersize = 12, fontsize = 256 * 16, palettesize = 48;

}  // namespace

std::string readidf(std::string_view data, const RecordHints& h, Picture& p) {
    (void)h;
    if (data.size() < headersize + fontsize + palettesize)
        return "shorter than an iCEDraw header, font and palette";
    if (data.substr(0, 4) != std::string_view("\x04"
                                              "1.4",
                                              4))
        return "no iCEDraw header";
    const uint32_t x1 = le16(data, 4), x2 = le16(data, 8);
    if (x2 < x1 || x2 - x1 + 1 > picturecolumnsmax)
        return "its window is " + std::to_string(x1) + " to " + std::to_string(x2) + ", not 1 to " +
               std::to_string(picturecolumnsmax) + " columns";
    const uint32_t width = x2 - x1 + 1;
    const std::string_view cells =
        data.substr(headersize, data.size() - headersize - fontsize - palettesize);
    p = Picture{};
    p.format = Format::idf;
    p.width = width;
    p.ice = true;  // iCEDraw draws with bright backgrounds alone
    const std::size_t most = picturecellmax / width * width;
    std::size_t out = 0;
    auto cell = [&](uint8_t ch, uint8_t attr) {
        p.cells.push_back(ch);
        p.cells.push_back(attr);
        ++out;
    };
    // A run is 1, 0, its count (a word), then the cell to repeat.
    for (std::size_t at = 0; at + 1 < cells.size() && out < most;) {
        const uint8_t ch = static_cast<uint8_t>(cells[at]),
                      attr = static_cast<uint8_t>(cells[at + 1]);
        if (ch == 1 && attr == 0) {
            if (cells.size() - at < 6) break;
            const uint32_t count = le16(cells, at + 2);
            const uint8_t rc = static_cast<uint8_t>(cells[at + 4]),
                          ra = static_cast<uint8_t>(cells[at + 5]);
            for (uint32_t i = 0; i < count && out < most; ++i) cell(rc, ra);
            at += 6;
        } else {
            cell(ch, attr);
            at += 2;
        }
    }
    if (out == 0) return "no cells";
    p.height = static_cast<uint32_t>((out + width - 1) / width);
    p.cells.resize(std::size_t{p.height} * width * 2, 0);
    const auto* end = reinterpret_cast<const uint8_t*>(data.data()) + data.size();
    p.font.assign(end - palettesize - fontsize, end - palettesize);
    p.fontheight = 16;
    for (int i = 0; i < 16; ++i) p.palette.push_back(daccolour(end - palettesize + 3 * i));
    return {};
}

}  // namespace murvex
