#include "console/monitor/ttf_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>

#include "console/pc/cp437.h"

namespace fontgen {

namespace {

constexpr int cell_width = 8;

std::string glyph_name(int b) {
    char s[40];
    std::snprintf(s, sizeof s, "byte 0x%02X (U+%04X)", b,
                  static_cast<unsigned>(con::cp437_glyphs[b]));
    return s;
}

struct Library {
    FT_Library lib = nullptr;
    ~Library() {
        if (lib) FT_Done_FreeType(lib);
    }
};

struct Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// The glyph of code point cp, placed in its cell: the baseline sits at the
// font's ascender, pixel rows counted down from the cell's top.
bool place(FT_Face face, char32_t cp, int height, Glyph& out, std::string& why) {
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0) {
        why = "is not in the font";
        return false;
    }
    // Monochrome and unhinted: the outlines are whole pixels already, and a
    // hinter or grey edges would only move or blur them.
    if (FT_Load_Glyph(
            face, index,
            FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        why = "cannot be drawn as one bit a pixel";
        return false;
    }
    const FT_GlyphSlot g = face->glyph;
    if (g->advance.x != cell_width * 64) {
        why = "is " + std::to_string(g->advance.x / 64) + " pixels wide, not 8";
        return false;
    }
    const int ascender = static_cast<int>(face->size->metrics.ascender / 64);
    const MonoBitmap bitmap{static_cast<int>(g->bitmap.width),
                            static_cast<int>(g->bitmap.rows),
                            g->bitmap.pitch,
                            g->bitmap.buffer,
                            g->bitmap_left,
                            ascender - g->bitmap_top};
    return fit_in_cell(bitmap, height, out, why);
}

}  // namespace

bool fit_in_cell(const MonoBitmap& b, int height, Glyph& out, std::string& why) {
    out = {};
    if (b.width <= 0 || b.rows <= 0) return true;  // a blank glyph
    if (b.left < 0 || b.top < 0 || b.left + b.width > cell_width || b.top + b.rows > height) {
        why = "reaches outside the 8x" + std::to_string(height) + " cell (" +
              std::to_string(b.width) + "x" + std::to_string(b.rows) + " at column " +
              std::to_string(b.left) + ", row " + std::to_string(b.top) + ")";
        return false;
    }
    for (int y = 0; y < b.rows; ++y) {
        const unsigned char* line = b.bits + y * b.pitch;
        for (int x = 0; x < b.width; ++x)
            if (line[x / 8] & (0x80 >> (x % 8))) out[b.top + y] |= 0x80 >> (b.left + x);
    }
    return true;
}

bool read_ttf(const std::string& path, int height, Glyphs& out, std::string& why) {
    Library lib;
    Face face;
    if (FT_Init_FreeType(&lib.lib) != 0) {
        why = "FreeType cannot start";
        return false;
    }
    if (FT_New_Face(lib.lib, path.c_str(), 0, &face.face) != 0) {
        why = "cannot be read as a TrueType font";
        return false;
    }
    // Drawn at the size whose lines are exactly `height` pixels, so that a
    // design pixel is a pixel (the EGA font's 14-pixel lines are 7/8 of its em).
    const long line = face.face->height, units = long{height} * face.face->units_per_EM;
    const long ppem = line > 0 && units % line == 0 ? units / line : 0;
    if (height < 1 || height > static_cast<int>(std::tuple_size_v<Glyph>) || ppem < 1 ||
        FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(ppem)) != 0 ||
        face.face->size->metrics.height / 64 != height) {
        why = "is not a font of " + std::to_string(height) + "-pixel lines";
        return false;
    }
    out = {};
    // 0 and 255 are blank cells, and so is the space; every other byte,
    // control codes included, has its graphic form.
    for (int b = 1; b < 255; ++b) {
        if (b == 0x20) continue;
        std::string fault;
        if (!place(face.face, con::cp437_glyphs[b], height, out[b], fault)) {
            why = "the glyph for " + glyph_name(b) + " " + fault;
            return false;
        }
    }
    return true;
}

}  // namespace fontgen
