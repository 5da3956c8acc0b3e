/*
 * Turns a SAUCE record's look into the converter's options. saucefont maps a record's font name to
 * a height and code page, and drawnfont checks that this build can draw that pair, falling back to
 * VGA code page 437 if not. takesauce copies width, iCE, spacing, aspect and font into
 * ConvertOptions wherever the matching set flag shows the command line left it unsaid. It must run
 * before loadconverted, which draws with o.look. fontlabel names a look's font for --info.
 */
#include "murvex/convert/fromsauce.h"

#include "console/host.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

// Only the text after the six-character "Amiga " prefix is compared with each Amiga face name, and
// a match always draws at the VGA height.
std::optional<FontChoice> saucefont(std::string_view name) {
    // The Amiga fonts, each 8x16.
    if (name.starts_with("Amiga "))
        for (const con::FaceName& n : con::amiga_faces)
            if (name.substr(6) == n.name) return FontChoice{con::TextFont::vga, n.face};
    // Only the last space-parted word is tried as a code page, and never as the PS/2 ROM design.
    // Once it matches, that word is cut off, so "IBM EGA 850" is compared below as "IBM EGA" with
    // face 850, where 850 is in face_names. Without such a word the face stays 437.
    con::FontFace face = con::FontFace::cp437;
    if (const std::size_t space = name.rfind(' '); space != std::string_view::npos) {
        const std::string_view page = name.substr(space + 1);
        for (const con::FaceName& n : con::face_names)
            if (n.face != con::FontFace::ps2_rom && page == n.name) {
                face = n.face;
                name = name.substr(0, space);
            }
    }
    if (name == "IBM VGA") return FontChoice{con::TextFont::vga, face};
    if (name == "IBM EGA") return FontChoice{con::TextFont::ega, face};
    // The 43-row EGA modes draw in the same 8x8 ROM font as the 50-row VGA.
    if (name == "IBM VGA50" || name == "IBM EGA43") return FontChoice{con::TextFont::vga50, face};
    // Any other name gives nothing, including a known code page after an unknown font name.
    return std::nullopt;
}

std::string fontlabel(const con::TextLook& look) {
    // An Amiga face is named by itself, whatever height the look has.
    for (const con::FaceName& n : con::amiga_faces)
        if (n.face == look.face) return std::string("Amiga ") + n.name + " font";
    std::string out = look.font == con::TextFont::vga   ? "VGA 8x16 font"
                      : look.font == con::TextFont::ega ? "EGA 8x14 font"
                                                        : "VGA 8x8 font";
    if (look.face == con::FontFace::ps2_rom) return out + ", the PS/2 ROM's design";
    // Code page 437 goes unnamed; any other face in face_names is appended after the height's
    // name.
    if (look.face == con::FontFace::cp437) return out;
    for (const con::FaceName& n : con::face_names)
        if (n.face == look.face) out += std::string(", code page ") + n.name;
    return out;
}

FontChoice drawnfont(std::string_view name, bool& lacked) {
    const std::optional<FontChoice> font = saucefont(name);
    con::TextLook look;
    // The look is left at its defaults except for the font asked about, so the size test below
    // depends only on that font and face.
    if (font) {
        look.font = font->font;
        look.face = font->face;
    }
    // A code page this build has no font for at that height is as unknown.
    lacked = !font || (font->face != con::FontFace::cp437 && !con::textpngsize(1, 1, look).height);
    return lacked ? FontChoice{con::TextFont::vga, con::FontFace::cp437} : *font;
}

void takesauce(const std::optional<Sauce>& record, ConvertOptions& o, std::string& note) {
    if (!record) return;
    const SauceLook look = saucelook(*record);
    // A width is taken only from 1 to the most columns a picture may have; 0 or anything larger
    // leaves the columns as they were.
    if (!o.columnsset && look.columns && *look.columns >= 1 &&
        uint32_t(*look.columns) <= picturecolumnsmax)
        o.look.columns = static_cast<uint32_t>(*look.columns);
    if (!o.iceset && look.ice) o.look.ice = *look.ice;
    // A spacing other than 8 or 9 is not taken, and the branch below is tried in its place.
    if (!o.spacingset && look.spacing && (*look.spacing == 8 || *look.spacing == 9))
        o.look.spacing = *look.spacing;
    // Sound flags that leave the spacing unsaid (bits 00): 8 dots, as the
    // scene's converters and archives draw such a record; 9 only when said.
    else if (!o.spacingset && look.ice && (record->flags >> 1 & 3) == 0)
        o.look.spacing = 8;
    if (!o.aspectset && look.aspect) o.look.aspect = *look.aspect;
    if (!o.fontset && !look.font.empty()) {
        bool lacked = false;
        const FontChoice font = drawnfont(look.font, lacked);
        // The vga fallback that drawnfont returns is not stored: o.look keeps the font it already
        // had.
        if (!lacked) {
            o.look.font = font.font;
            o.look.face = font.face;
        } else
            note = "its SAUCE record names the font \"" + con::cp437text(look.font) +
                   "\", which murvex does not have: drawn in vga";
    }
}

}  // namespace murvex
