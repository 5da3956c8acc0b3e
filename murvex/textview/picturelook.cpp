#include "murvex/textview/picturelook.h"

#include "console/console.h"

namespace murvex {

namespace {

constexpr unsigned dacindex = 0x3C8, dacdata = 0x3C9;

bool soundfont(const std::vector<uint8_t>& font, int height) {
    if (height < 1 || height > 32) return false;
    const std::size_t glyphs = font.size() / static_cast<std::size_t>(height);
    return font.size() % static_cast<std::size_t>(height) == 0 && (glyphs == 256 || glyphs == 512);
}

}  // namespace

PictureLook lookof(const ViewedFile& v) {
    PictureLook look;
    if (v.shown == Shown::ansi) {
        look.ice = v.ice;
        return look;
    }
    if (v.shown != Shown::cells) return look;
    const Picture& p = v.picture;
    look.ice = p.ice;
    if (p.palette.size() == 16) look.palette = p.palette;
    if (soundfont(p.font, p.fontheight)) {
        look.font = p.font;
        look.fontheight = p.fontheight;
    }
    return look;
}

void setlook(const PictureLook& look) {
    if (look.ice) con::setblink(0);
    if (!look.palette.empty()) {
        // The DAC takes 6 bits a level; the picture's colours are them stretched to 8.
        con::outportb(dacindex, 0);
        for (uint32_t rgb : look.palette)
            for (int shift : {16, 8, 0})
                con::outportb(dacdata, static_cast<uint8_t>((rgb >> shift & 0xFF) >> 2));
    }
    if (!look.font.empty()) {
        const std::size_t glyphbytes = 256 * static_cast<std::size_t>(look.fontheight);
        con::loadfont(look.font.data(), 0, 256, look.fontheight, 0);
        if (look.font.size() == 2 * glyphbytes) {
            con::loadfont(look.font.data() + glyphbytes, 0, 256, look.fontheight, 1);
            con::selectfonts(0, 1);
        }
    }
}

}  // namespace murvex
