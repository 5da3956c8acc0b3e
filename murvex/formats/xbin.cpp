// XBin: a header ("XBIN", Ctrl-Z, width, height, font height, flags), then
// the palette, the font and the cells as its flags say, the cells maybe
// packed in runs that go on across the ends of rows.
#include <algorithm>

#include "murvex/formats/readers.h"
#include "murvex/formats/xbinheader.h"

namespace murvex {

namespace {

constexpr std::size_t headersize = xbinheadersize;
enum Flags : uint8_t {
    haspalette = xbinpalette,
    hasfont = xbinfont,
    packed = xbinpacked,
    nonblink = xbinnonblink,
    chars512 = xbin512
};

// The cells from `data` at `at`, packed in runs: each run's first byte says
// how it is packed (bits 6-7) and how many cells it makes (bits 0-5, plus
// one). Cells past the picture's are dropped; a run cut short by the end of
// the data ends the picture there.
void unpack(std::string_view data, std::size_t at, std::vector<uint8_t>& cells) {
    std::size_t out = 0;
    const std::size_t end = cells.size();
    auto byte = [&](uint8_t& b) {
        if (at >= data.size()) return false;
        b = static_cast<uint8_t>(data[at++]);
        return true;
    };
    auto cell = [&](uint8_t ch, uint8_t attr) {
        if (out >= end) return;
        cells.at(out++) = ch;
        cells.at(out++) = attr;
    };
    while (out < end) {
        uint8_t run = 0, ch = 0, attr = 0;
        if (!byte(run)) return;
        const int count = (run & 63) + 1;
        // The run's top bits say what is stored once for the whole run:
        // nothing (every cell stored), the character, the attribute, or both
        // (one cell, repeated); the rest is stored for each cell.
        const int kind = run >> 6;
        const bool one_ch = kind == 1 || kind == 3, one_attr = kind >= 2;
        if (one_ch && !byte(ch)) return;
        if (one_attr && !byte(attr)) return;
        for (int i = 0; i < count; ++i) {
            if (!one_ch && !byte(ch)) return;
            if (!one_attr && !byte(attr)) return;
            cell(ch, attr);
        }
    }
}

}  // namespace

std::string readxbin(std::string_view data, const RecordHints& h, Picture& p) {
    (void)h;  // the header says it all
    const std::optional<XBinHeader> header = readxbinheader(data);
    if (!header) return "no XBin header";
    const uint32_t width = header->width, height = header->height;
    const uint8_t fontheight = header->fontheight, flags = header->flags;
    // No fault: a picture of no cells, as its header declares, has nothing
    // to draw.
    if (header->empty()) return xbinempty(*header);
    if (uint64_t{width} * height > picturecellmax)
        return "its header gives " + std::to_string(width) + "x" + std::to_string(height) +
               " cells, " + std::to_string(uint64_t{width} * height) + ": at most " +
               std::to_string(picturecellmax);
    if (flags & 0xE0) return "its header sets flags that mean nothing";
    if ((flags & chars512) && !(flags & hasfont))
        return "its header asks for 512 characters but brings no font";
    std::size_t at = headersize;
    p.format = Format::xbin;
    p.width = width;
    p.height = height;
    p.ice = (flags & nonblink) != 0;
    p.palette.clear();
    p.font.clear();
    p.fontheight = 0;
    if (flags & haspalette) {
        if (data.size() - at < 48) return "its palette is cut short";
        for (int i = 0; i < 16; ++i)
            p.palette.push_back(
                daccolour(reinterpret_cast<const uint8_t*>(data.data()) + at + 3 * i));
        at += 48;
    }
    if (flags & hasfont) {
        if (fontheight < 1 || fontheight > 32)
            return "its font is " + std::to_string(fontheight) + " lines high, not 1 to 32";
        const std::size_t size = std::size_t{fontheight} * (flags & chars512 ? 512 : 256);
        if (data.size() - at < size) return "its font is cut short";
        p.font.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + size));
        p.fontheight = fontheight;
        at += size;
    }
    // Cells the data does not reach are black.
    p.cells.assign(std::size_t{width} * height * 2, 0);
    if (flags & packed) {
        unpack(data, at, p.cells);
    } else {
        const std::size_t n = std::min(p.cells.size(), (data.size() - at) / 2 * 2);
        for (std::size_t i = 0; i < n; ++i) p.cells[i] = static_cast<uint8_t>(data[at + i]);
    }
    return {};
}

}  // namespace murvex
