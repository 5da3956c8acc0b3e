// One picture format's reader over any bytes, as the fuzzers of the formats
// run it: the first byte says what a record would (a width, iCE colours),
// the rest is the file. Whatever the bytes, the picture holds exactly its
// width times its height in cells, never more than a picture may, its
// font, palette and colours are whole, it draws into both VGA views'
// rasters of its width within their blocks, in colours 0-15 only, and a
// small one draws into a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "fuzz/picturefile.h"
#include "murvex/formats/picture.h"
#include "murvex/formats/readfile.h"
#include "murvex/vga/views.h"

inline int fuzzformat(murvex::Format format, const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    murvex::RecordHints h;
    if (data[0] & 1) h.columns = 1 + data[0] / 2 % 255;
    if (data[0] & 2) h.ice = (data[0] & 4) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    murvex::Picture p;
    if (!murvex::readformat(format, bytes, h, p).empty()) return 0;
    require(p.format == format);
    require(p.width >= 1 && p.width <= murvex::picturecolumnsmax);
    require(uint64_t{p.width} * p.height <= murvex::picturecellmax);
    require(p.cells.size() == std::size_t{p.width} * p.height * 2);
    require(p.colours.empty() || p.colours.size() == p.cells.size());
    require(p.palette.empty() || p.palette.size() == 16);
    require(p.font.empty() || (p.fontheight >= 1 && p.fontheight <= 32 &&
                               (p.font.size() == 256u * static_cast<unsigned>(p.fontheight) ||
                                p.font.size() == 512u * static_cast<unsigned>(p.fontheight))));
    for (const murvex::VgaView* v : {&murvex::vga320, &murvex::vga640}) {
        const murvex::VgaRaster r = murvex::rasterwidth(v->raster, p.width);
        // An exact-size block, so that AddressSanitizer sees any write past it.
        std::vector<uint8_t> pix(r.bytes, 0xEE);
        require(murvex::drawpicture(r, p, pix.data()) < r.rows);
        require(allcolours(pix.data(), pix.size()));
    }
    if (p.height == 0 || std::size_t{p.width} * p.height > 4000) return 0;
    con::TextLook look;
    look.columns = p.width;
    look.ice = p.ice;
    look.palette = p.palette;
    look.glyphs = p.font;
    look.glyphheight = p.fontheight;
    look.cellcolours = p.colours;
    std::string png;
    const std::string why = con::textpng(png, p.cells.data(), p.height, 1, look);
    require(why.empty() && !png.empty());
    return 0;
}
