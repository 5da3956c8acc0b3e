/*
 * Builds a PictureLook from a viewed file and sets it on the VGA: lookof keeps only a
 * sixteen-colour palette and a font soundfont accepts, so setlook can load them without checks.
 */
#include "murvex/textview/picturelook.h"

#include "console/console.h"
#include "murvex/viewer/palette.h"

namespace murvex {

namespace {

bool soundfont(const std::vector<uint8_t>& font, int height) {
    if (height < 1 || height > 32) return false;
    // 8192 bytes at height 16 are 512 glyphs and pass; 4096 bytes at height 14 leave 8 bytes over
    // and fail.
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
    setpalette(look.palette);
    if (!look.font.empty()) {
        const std::size_t glyphbytes = 256 * static_cast<std::size_t>(look.fontheight);
        con::loadfont(look.font.data(), 0, 256, look.fontheight, 0);
        // Only a font exactly twice 256 glyphs loads its second half into block 1 and selects both
        // blocks.
        if (look.font.size() == 2 * glyphbytes) {
            con::loadfont(look.font.data() + glyphbytes, 0, 256, look.fontheight, 1);
            con::selectfonts(0, 1);
        }
    }
}

}  // namespace murvex
