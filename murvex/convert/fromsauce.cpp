#include "murvex/convert/fromsauce.h"

#include "murvex/sauce/sauce.h"

namespace murvex {

std::optional<con::TextFont> saucefont(std::string_view name) {
    // The code page, where one is named, must be the one the fonts hold.
    if (name.size() > 4 && name.substr(name.size() - 4) == " 437") name.remove_suffix(4);
    if (name == "IBM VGA") return con::TextFont::vga;
    if (name == "IBM EGA") return con::TextFont::ega;
    // The 43-row EGA modes draw in the same 8x8 ROM font as the 50-row VGA.
    if (name == "IBM VGA50" || name == "IBM EGA43") return con::TextFont::vga50;
    return std::nullopt;
}

bool takesauce(const std::string& path, ConvertOptions& o, std::string& note) {
    std::optional<Sauce> record;
    if (!readsauce(path.c_str(), record)) return false;
    if (!record) return true;
    const SauceLook look = saucelook(*record);
    if (!o.columnsset && look.columns && *look.columns >= 1 && *look.columns <= 255)
        o.look.columns = static_cast<uint32_t>(*look.columns);
    if (!o.iceset && look.ice) o.look.ice = *look.ice;
    if (!o.spacingset && look.spacing && (*look.spacing == 8 || *look.spacing == 9))
        o.look.spacing = *look.spacing;
    if (!o.fontset && !look.font.empty()) {
        if (const std::optional<con::TextFont> font = saucefont(look.font))
            o.look.font = *font;
        else
            note = "its SAUCE record names the font \"" + con::cp437text(look.font) +
                   "\", which murvex does not have: drawn in vga";
    }
    return true;
}

bool readpicture(const std::string& path, ConvertOptions& o, LoadedPicture& pic, std::string& note,
                 std::vector<uint32_t>* written) {
    if (o.sauce && !takesauce(path, o, note)) return false;
    return loadpicture(path.c_str(), o.viewer, pic, o.look.columns, written);
}

}  // namespace murvex
