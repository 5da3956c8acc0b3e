// The fonts the build made, read again from their source files with nothing
// of the build's own and drawn by the monitor: every code in its glyph, the
// code page 437 assembly's borrowed glyphs, and the two designs apart.
#include <gtest/gtest.h>
#include <zlib.h>
#ifdef VORK_TEST_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/monitor/font.h"
#include "console/monitor/ibm437_sources.h"
#include "console/monitor/render.h"
#include "console/pc/cp437.h"
#include "console/pc/vga.h"

namespace {

// The 256 glyphs of a PSF version 1 font `height` lines high, read with
// nothing of the build's own.
std::vector<uint8_t> psf_glyphs(const char* path, int height = 16) {
    gzFile f = gzopen(path, "rb");
    std::vector<uint8_t> file;
    if (!f) return file;
    uint8_t buf[4096];
    for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) file.insert(file.end(), buf, buf + n);
    gzclose(f);
    const std::size_t size = 256 * static_cast<std::size_t>(height);
    const bool psf1_256 = file.size() >= 4 + size && file[0] == 0x36 && file[1] == 0x04 &&
                          (file[2] & 1) == 0 && file[3] == height;
    if (!psf1_256) return {};
    return {file.begin() + 4, file.begin() + 4 + static_cast<std::ptrdiff_t>(size)};
}

// The 256 glyphs unifont has for code page 437's characters; 0 and 255 blank,
// as every display shows them.
std::vector<uint8_t> unifont_glyphs(const char* path) {
    std::map<char32_t, std::string> hex;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (auto colon = line.find(':'); colon != std::string::npos)
            hex[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] =
                line.substr(colon + 1);
    std::vector<uint8_t> glyphs(256 * 16, 0);
    for (int b = 1; b < 255; ++b) {
        const std::string& h = hex[con::cp437_glyphs[b]];
        if (h.size() != 32) return {};
        for (int r = 0; r < 16; ++r)
            glyphs[b * 16 + r] = static_cast<uint8_t>(std::stoul(h.substr(r * 2, 2), nullptr, 16));
    }
    return glyphs;
}

#ifdef VORK_TEST_FREETYPE
// The 256 glyphs of a pixel TrueType font whose lines are `height` pixels,
// drawn otherwise than the build's generator draws them: ten times larger,
// in grey levels, each of the font's pixels then read at its centre. 0,
// space and 255 blank.
std::vector<uint8_t> ttf_glyphs(FT_Face face, int height) {
    constexpr int scale = 10;
    std::vector<uint8_t> glyphs(256 * height, 0);
    FT_Set_Pixel_Sizes(face, 0, scale * height * face->units_per_EM / face->height);
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    for (int b = 1; b < 255; ++b) {
        if (b == 0x20) continue;
        if (FT_Load_Char(face, con::cp437_glyphs[b], FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            return {};
        const FT_GlyphSlot g = face->glyph;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 8; ++x) {
                const int bx = x * scale + scale / 2 - g->bitmap_left;
                const int by = y * scale + scale / 2 - (ascender - g->bitmap_top);
                const bool inside = bx >= 0 && by >= 0 && bx < static_cast<int>(g->bitmap.width) &&
                                    by < static_cast<int>(g->bitmap.rows);
                if (inside && g->bitmap.buffer[by * g->bitmap.pitch + bx] >= 128)
                    glyphs[b * height + y] |= static_cast<uint8_t>(0x80 >> x);
            }
    }
    return glyphs;
}

std::vector<uint8_t> ttf_glyphs(const char* path, int height = 16) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) return {};
    FT_Face face;
    std::vector<uint8_t> glyphs;
    if (FT_New_Face(lib, path, 0, &face) == 0) {
        glyphs = ttf_glyphs(face, height);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return glyphs;
}
#endif

// The 256 glyphs of an Amiga font as ansilove's own program draws them,
// read back by ImageMagick: every code in a BIN of 16 columns, light grey
// on black. Empty when either is missing.
std::vector<uint8_t> ansilove_glyphs(const std::string& font) {
    const std::string dir = ::testing::TempDir(), bin = dir + "amiga-" + font + ".bin",
                      png = dir + "amiga-" + font + ".png";
    {
        std::ofstream f(bin, std::ios::binary);
        for (int c = 0; c < 256; ++c) f << static_cast<char>(c) << '\x07';
    }
    const std::string draw = "ansilove -q -b 8 -c 16 -f '" + font + "' -o '" + png + "' '" + bin +
                             "' >/dev/null 2>&1 && convert '" + png + "' -depth 8 gray:-";
    FILE* p = popen(draw.c_str(), "r");
    if (!p) return {};
    std::string gray;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) gray.append(buf, n);
    if (pclose(p) != 0 || gray.size() != 128u * 256) return {};
    std::vector<uint8_t> glyphs(256 * 16, 0);
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (gray[static_cast<std::size_t>(c / 16 * 16 + y) * 128 + c % 16 * 8 + x] != 0)
                    glyphs[c * 16 + y] |= static_cast<uint8_t>(0x80 >> x);
    return glyphs;
}

// The 256 glyphs a font the build made should have, read from its files
// with nothing of the build's own: code page 437 from the 865 font, the
// codes the source table names from the 850 font at their 850 codes.
std::vector<uint8_t> source_glyphs(const con::BuiltFont& font) {
    const std::string kind = font.kind;
    if (kind == "ibm437") {
        std::vector<uint8_t> glyphs = psf_glyphs(font.file, font.height);
        const std::vector<uint8_t> cp850 = psf_glyphs(font.file2, font.height);
        if (glyphs.empty() || cp850.empty()) return {};
        for (const con::GlyphSource& s : con::cp850_glyphs_for_437)
            std::copy_n(cp850.begin() + s.cp850_code * font.height, font.height,
                        glyphs.begin() + s.code * font.height);
        return glyphs;
    }
    if (kind == "codepage") return psf_glyphs(font.file, font.height);
    if (kind == "amiga") return ansilove_glyphs(font.file);
#ifdef VORK_TEST_FREETYPE
    if (kind == "ttf") return ttf_glyphs(font.file, font.height);
#endif
    if (kind == "psf") return psf_glyphs(font.file);
    if (kind == "unifont") return unifont_glyphs(font.file);
    return {};
}

// Each code drawn, 9 dots wide or 8, against the glyphs `height` lines high:
// the glyph's 8 dots, and the ninth: the eighth again for line drawing.
void expect_every_code(const std::vector<uint8_t>& glyphs, int height, const con::TextLook& look,
                       const con::Frame& f, const std::string& file) {
    const uint8_t fg = 14, bg = 1;
    const int width = look.spacing;
    ASSERT_EQ(f.width, static_cast<int>(look.columns) * width);
    for (int code = 0; code < 256; ++code) {
        const int col = code % static_cast<int>(look.columns), row = code / look.columns;
        const bool joins = code >= 0xC0 && code <= 0xDF;
        std::string want, got;
        for (int y = 0; y < height; ++y) {
            const uint8_t bits = glyphs[code * height + y];
            for (int x = 0; x < width; ++x) {
                const bool ink = x < 8 ? (bits & (0x80 >> x)) != 0 : joins && (bits & 1);
                want += ink ? '#' : '.';
                const uint8_t p = f.at(col * width + x, row * height + y);
                got += p == fg ? '#' : p == bg ? '.' : '?';
            }
            want += '\n';
            got += '\n';
        }
        EXPECT_EQ(got, want) << file << ", code 0x" << std::hex << code;
    }
}

// Every font the build made, whatever it was made from: each code is drawn,
// in cells of 9 dots and of 8, with that file's glyph for it.
TEST(Monitor, EveryFontDrawsEveryCodeWithItsGlyphFromItsSourceFiles) {
    for (const con::BuiltFont& font : con::built_fonts()) {
        SCOPED_TRACE(std::string(font.file) + " " + font.file2);
#ifndef VORK_TEST_FREETYPE
        if (std::string(font.kind) == "ttf") continue;  // no FreeType to read it with
#endif
        // An assembled code page's glyphs come from several files, code by
        // code: its own test below.
        if (std::string(font.kind) == "unicode") continue;
        const std::vector<uint8_t> glyphs = source_glyphs(font);
        ASSERT_EQ(glyphs.size(), 256u * font.height) << "cannot be read";
        ASSERT_EQ(con::glyph_table(font.font, font.face).glyphs, font.glyphs);
        std::vector<uint8_t> cells;
        for (int code = 0; code < 256; ++code) cells.insert(cells.end(), {uint8_t(code), 0x1E});
        for (int spacing : {9, 8}) {
            con::TextLook look;
            look.columns = 64;
            look.font = font.font;
            look.face = font.face;
            look.spacing = spacing;
            con::Frame f;
            con::render_cells(cells.data(), 4, true, look, f);
            ASSERT_EQ(f.height, 4 * font.height);
            expect_every_code(glyphs, font.height, look, f, font.file);
        }
    }
}

// The screen's font is code page 437 at 8x16, and where console-data was
// there, each code the source table names is the 850 font's glyph of its
// character, not what the 865 font has at that code.
TEST(Monitor, TheSourceTableGivesEachNamedCodeThe850FontsGlyph) {
    const con::GlyphTable screen = con::glyph_table(con::TextFont::vga);
    ASSERT_EQ(screen.glyphs, &con::font8x16[0][0]);
    for (const con::BuiltFont& font : con::built_fonts()) {
        if (std::string(font.kind) != "ibm437") continue;
        SCOPED_TRACE(font.file);
        const std::vector<uint8_t> cp865 = psf_glyphs(font.file, font.height),
                                   cp850 = psf_glyphs(font.file2, font.height);
        ASSERT_FALSE(cp865.empty() || cp850.empty());
        const std::size_t h = static_cast<std::size_t>(font.height);
        for (const con::GlyphSource& s : con::cp850_glyphs_for_437) {
            const std::vector<uint8_t> got(font.glyphs + s.code * h,
                                           font.glyphs + (s.code + 1) * h);
            EXPECT_EQ(got, std::vector<uint8_t>(cp850.begin() + s.cp850_code * h,
                                                cp850.begin() + (s.cp850_code + 1) * h))
                << "code 0x" << std::hex << int(s.code);
            EXPECT_NE(got, std::vector<uint8_t>(cp865.begin() + s.code * h,
                                                cp865.begin() + (s.code + 1) * h))
                << "code 0x" << std::hex << int(s.code) << " is still " << s.cp865_has;
        }
    }
}

// The two designs apart, written out by hand: the scene's (console-data)
// has an unbroken bar and a seven-dot square; the PS/2 ROM's (fonts-pc) a
// broken bar and a six-dot square, a dotted 0, an M and a T seven dots wide,
// a seven-dot minus.
// Each is drawn in rows 2 to 11, the rows above and below blank.
TEST(Monitor, TheTwoDesignsHaveTheirOwnGlyphs) {
    struct Case {
        con::FontFace face;
        uint8_t code;
        const char* rows;  // rows 2 to 11, a space between rows
    };
    // clang-format off
    const Case cases[] = {
        {con::FontFace::cp437, '|', "...##... ...##... ...##... ...##... ...##... "
                                    "...##... ...##... ...##... ...##... ...##..."},
        {con::FontFace::cp437, 0xFE, "........ ........ .######. .######. .######. "
                                     ".######. .######. .######. .######. ........"},
        {con::FontFace::ps2_rom, '|', "...##... ...##... ...##... ...##... ........ "
                                      "...##... ...##... ...##... ...##... ...##..."},
        {con::FontFace::ps2_rom, 0xFE, "........ ........ .#####.. .#####.. .#####.. "
                                       ".#####.. .#####.. .#####.. .#####.. ........"},
        {con::FontFace::ps2_rom, '0', "..###... .##.##.. ##...##. ##...##. ##.#.##. "
                                      "##.#.##. ##...##. ##...##. .##.##.. ..###..."},
        {con::FontFace::ps2_rom, 'M', "##...##. ###.###. #######. #######. ##.#.##. "
                                      "##...##. ##...##. ##...##. ##...##. ##...##."},
        {con::FontFace::ps2_rom, 'T', ".######. .######. .#.##.#. ...##... ...##... "
                                      "...##... ...##... ...##... ...##... ..####.."},
        {con::FontFace::ps2_rom, '-', "........ ........ ........ ........ ........ "
                                      "#######. ........ ........ ........ ........"},
    };
    // clang-format on
    const std::string blank = "........\n";
    for (const Case& c : cases) {
        const con::GlyphTable font = con::glyph_table(con::TextFont::vga, c.face);
        bool from_files = false;
        for (const con::BuiltFont& b : con::built_fonts())
            from_files |=
                b.face == c.face && b.font == con::TextFont::vga &&
                std::string(b.kind) == (c.face == con::FontFace::cp437 ? "ibm437" : "ttf");
        if (!from_files) continue;  // this build made the face from another font
        std::string want = blank + blank, got;
        for (const char* row = c.rows; *row; row += row[8] ? 9 : 8)
            want += std::string(row, 8) + "\n";
        for (int y = 0; y < 4; ++y) want += blank;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x)
                got += font.glyphs[c.code * 16 + y] & (0x80 >> x) ? '#' : '.';
            got += '\n';
        }
        EXPECT_EQ(got, want) << "code 0x" << std::hex << int(c.code);
    }
}

// A code page assembled from several fonts takes each code's glyph from the
// file that has its character in the 437 fonts' design: the 437 font for its
// own codes, the 850 font for Latin letters, the ISO 8859-5 font for Cyrillic,
// the 857 and ISO 8859-2 fonts for Latin 2.
TEST(Monitor, AssembledCodePagesTakeEachGlyphFromTheFontOfItsCharacter) {
    struct Case {
        con::FontFace face;
        uint8_t code;
        const char* file;  // console-data's font, with H for its height
        uint8_t at;        // where that font has the character
    };
    const Case cases[] = {
        {con::FontFace::cp860, 0x84, "cp850-8xH", 0xC6},  // a tilde
        {con::FontFace::cp860, 0x8E, "cp850-8xH", 0xC7},  // A tilde
        {con::FontFace::cp860, 0xB5, "cp865-8xH", 0xB5},  // line drawing, as in 437
        {con::FontFace::cp860, 'A', "cp865-8xH", 'A'},
        {con::FontFace::cp861, 0x8B, "cp850-8xH", 0xD1},  // Eth
        {con::FontFace::cp861, 0x95, "cp850-8xH", 0xE7},  // thorn
        {con::FontFace::cp863, 0x8D, "cp850-8xH", 0xF2},  // double low line
        {con::FontFace::cp863, 0x86, "cp865-8xH", 0x14},  // pilcrow: 437's own glyph
        {con::FontFace::cp855, 0x80, "iso05.fH", 0xF2},   // dje
        {con::FontFace::cp855, 0xEF, "iso05.fH", 0xF0},   // numero sign
        {con::FontFace::cp855, 0xCF, "cp850-8xH", 0xCF},  // currency sign
        {con::FontFace::cp855, 0xB9, "cp865-8xH", 0xB9},  // line drawing
        {con::FontFace::cp852, 0xB5, "cp850-8xH", 0xB5},  // A acute
        {con::FontFace::cp852, 0xB8, "cp857-8xH", 0x9E},  // S cedilla
        {con::FontFace::cp852, 0x8A, "iso02.fH", 0xD5},   // O double acute
        // N acute, which the font's own table calls L stroke; and L stroke.
        {con::FontFace::cp852, 0xE3, "iso02.fH", 0xD1},
        {con::FontFace::cp852, 0x9D, "iso02.fH", 0xA3},
    };
    int checked = 0;
    for (const con::BuiltFont& font : con::built_fonts()) {
        if (std::string(font.kind) != "unicode") continue;
        const std::size_t h = static_cast<std::size_t>(font.height);
        for (const Case& c : cases) {
            if (c.face != font.face) continue;
            std::string file = c.file;
            const std::string height = std::to_string(font.height);
            file.replace(file.find('H'), 1,
                         file.starts_with("iso") ? (font.height == 8 ? "08" : height) : height);
            SCOPED_TRACE(file + " for code 0x" + std::to_string(c.code));
            const std::vector<uint8_t> source =
                psf_glyphs((std::string(font.file) + "/" + file + ".psf.gz").c_str(), font.height);
            ASSERT_FALSE(source.empty());
            EXPECT_EQ(
                std::vector<uint8_t>(font.glyphs + c.code * h, font.glyphs + (c.code + 1) * h),
                std::vector<uint8_t>(source.begin() + c.at * h, source.begin() + (c.at + 1) * h));
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "the build assembled no code page (console-data is missing)";
}

}  // namespace
