// The character generators looked up in the list of those this build made.
#include "console/monitor/font.h"

namespace con {

GlyphTable glyph_table(TextFont font, FontFace face) {
    // Linear search over the fonts this build made; the first entry matching both font and face
    // wins.
    for (const BuiltFont& f : built_fonts())
        if (f.font == font && f.face == face) return {f.glyphs, f.height};
    // No built font matches both, so a default GlyphTable comes back.
    return {};
}

std::string font_name(TextFont font, FontFace face) {
    // Amiga faces are checked first and ignore `font`, so they get the same name at any size.
    for (const FaceName& n : amiga_faces)
        if (n.face == face) return std::string("Amiga ") + n.name + " font";
    // Any font other than vga or ega falls through to the 8x8 name.
    const std::string size = font == TextFont::vga   ? "VGA 8x16 font"
                             : font == TextFont::ega ? "EGA 8x14 font"
                                                     : "VGA 8x8 font";
    if (face == FontFace::cp437) return size;
    if (face == FontFace::ps2_rom) return size + ", the PS/2 ROM's design";
    for (const FaceName& n : face_names)
        if (n.face == face) return size + ", code page " + n.name;
    // A face in neither list gets the size alone, as cp437 does.
    return size;
}

}  // namespace con
