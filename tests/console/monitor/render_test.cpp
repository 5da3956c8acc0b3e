#include "console/monitor/render.h"

#include <gtest/gtest.h>
#include <zlib.h>
#ifdef VORK_TEST_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "console/monitor/font.h"
#include "console/monitor/ibm437_sources.h"
#include "console/pc/cp437.h"
#include "console/pc/palette.h"
#include "console/pc/vga.h"
#include "support/vga_colours.h"

namespace {

using con::BlinkPhase;
using con::Machine;
using std::chrono::milliseconds;

// The pixels of one cell, 9 wide and 16 high.
std::vector<uint8_t> cell_pixels(const con::Frame& f, int col, int row) {
    std::vector<uint8_t> out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x) out.push_back(f.at(col * 9 + x, row * 16 + y));
    return out;
}

void put(Machine& m, int col, int row, uint8_t ch, uint8_t attr) {
    const uint8_t cell[2] = {ch, attr};
    m.vramcopy(static_cast<std::size_t>(row * 80 + col) * 2, cell, 2);
}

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

TEST(Monitor, TextModeIs720x400WithGlyphsInTheirCellsAndColours) {
    Machine m;
    m.setcursortype(0);
    // Every code appears, over every foreground and background.
    for (int i = 0; i < 2000; ++i)
        put(m, i % 80, i / 80, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 % 128));
    const con::Frame f = con::render(m);
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 400);
    for (int i = 0; i < 2000; ++i) {
        const uint8_t ch = static_cast<uint8_t>(i), attr = static_cast<uint8_t>(i * 7 % 128);
        const uint8_t fg = attr & 15, bg = attr >> 4;
        const bool joins = ch >= 0xC0 && ch <= 0xDF;
        std::vector<uint8_t> want;
        for (int y = 0; y < 16; ++y) {
            const int bits = con::font8x16[ch][y];
            for (int x = 0; x < 8; ++x) want.push_back(bits & (0x80 >> x) ? fg : bg);
            want.push_back(joins && (bits & 1) ? fg : bg);
        }
        ASSERT_EQ(cell_pixels(f, i % 80, i / 80), want) << "cell " << i;
    }
}

TEST(Monitor, NinthColumnJoinsOnlyLineDrawingCodes) {
    Machine m;
    m.setcursortype(0);
    // Each code has ink in its eighth column: the ninth repeats it inside the
    // line-drawing range and stays blank outside, whichever font was built.
    const std::pair<uint8_t, bool> cases[] = {
        {0xC0, true},   // corner, first of the range
        {0xC4, true},   // horizontal line
        {0xDB, true},   // full block
        {0xDF, true},   // upper half block, the range's last code
        {0xB2, false},  // dark shade, just before the range
        {0xFB, false},  // square root, past it
    };
    for (const auto& [ch, joins] : cases) {
        put(m, 0, 0, ch, 0x0F);
        const con::Frame f = con::render(m);
        std::string eighth, ninth;
        for (int y = 0; y < 16; ++y) {
            eighth += f.at(7, y) == 15 ? '#' : '.';
            ninth += f.at(8, y) == 15 ? '#' : '.';
        }
        ASSERT_NE(eighth.find('#'), std::string::npos) << "code " << int(ch);
        EXPECT_EQ(ninth, joins ? eighth : std::string(16, '.')) << "code " << int(ch);
    }
}

TEST(Monitor, BlinkingCharactersAndTheCursor) {
    Machine m;
    put(m, 3, 2, 0xDB, 0x9E);  // blinking yellow block on blue
    put(m, 10, 5, ' ', 0x4A);  // the cursor's cell: green on red
    m.gotoxy(11, 6);
    struct Case {
        int cursor_type;
        BlinkPhase phase;
        uint8_t block;                  // the blinking cell's colour
        std::vector<int> cursor_lines;  // lines of the cursor's cell in green
    };
    const Case cases[] = {
        {2, {true, true}, 14, {13, 14}},
        {2, {false, true}, 1, {13, 14}},
        {2, {true, false}, 14, {}},
        {0, {true, true}, 14, {}},
        {1, {false, true}, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        m.setcursortype(c.cursor_type);
        const con::Frame f = con::render(m, c.phase);
        EXPECT_EQ(f.at(3 * 9 + 4, 2 * 16 + 7), c.block);
        std::vector<int> lines;
        for (int y = 0; y < 16; ++y) {
            const uint8_t px = f.at(10 * 9 + 4, 5 * 16 + y);
            if (px == 10)
                lines.push_back(y);
            else
                EXPECT_EQ(px, 4);
            EXPECT_EQ(f.at(10 * 9 + 8, 5 * 16 + y), 4) << "the ninth column of a space stays blank";
        }
        EXPECT_EQ(lines, c.cursor_lines) << "cursor type " << c.cursor_type;
    }
}

void gc(con::Vga& v, int index, uint8_t value) {
    v.out(con::port_gc_index, static_cast<uint8_t>(index));
    v.out(con::port_gc_data, value);
}

TEST(Monitor, GraphicsModesShowTheVgaMemoryPixelForPixel) {
    Machine m;
    m.setmode(con::mode_vga320);
    // Mode 13h: a byte a pixel, all 256 colours; the last line's last pixel too.
    for (uint32_t i = 0; i < 256; ++i) m.vga().write(320 * 7 + 30 + i, static_cast<uint8_t>(i));
    m.vga().write(63999, 200);
    con::Frame f = con::render(m);
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(f.at(30 + i, 7), i);
    EXPECT_EQ(f.at(29, 7), 0);
    EXPECT_EQ(f.at(319, 199), 200);

    // Mode 12h: colours 1..8 in the eight pixels of byte 2 of line 479.
    m.setmode(con::mode_vga640);
    con::Vga& v = m.vga();
    const uint32_t at = 479 * 80 + 2;
    gc(v, con::gc_mode, 2);
    for (int b = 0; b < 8; ++b) {
        gc(v, con::gc_bit_mask, static_cast<uint8_t>(0x80 >> b));
        v.read(at);
        v.write(at, static_cast<uint8_t>(b + 1));
    }
    f = con::render(m, {false, false});  // no blink in the graphics modes
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(f.at(16 + x, 479), x + 1);
    EXPECT_EQ(f.at(15, 479), 0);
    EXPECT_EQ(f.at(24, 479), 0);
    EXPECT_EQ(std::count(f.pixels.begin(), f.pixels.end(), 0), 640 * 480 - 8);

    m.setmode(con::mode_text);
    EXPECT_EQ(con::render(m).width, 720);
}

TEST(Monitor, BlinkFollowsTheSeventyHertzRefresh) {
    // Cursor: 8 refreshes on, 8 off. Characters: 16 on, 16 off.
    const std::pair<double, BlinkPhase> cases[] = {
        {0, {true, true}},
        {114, {true, true}},
        {115, {true, false}},
        {229, {false, true}},
        {343, {false, false}},
        {458, {true, true}},
        {70'000 + 229, {false, true}},
    };
    for (const auto& [ms, phase] : cases)
        EXPECT_EQ(con::blink_phase(milliseconds(static_cast<long>(ms))), phase) << ms << " ms";
    const auto wait = con::until_next_blink(milliseconds(100));
    EXPECT_EQ(con::blink_phase(milliseconds(100) + wait), (BlinkPhase{true, false}));
    EXPECT_EQ(con::blink_phase(milliseconds(100) + wait - std::chrono::nanoseconds(1)),
              (BlinkPhase{true, true}));
}

TEST(Monitor, StandardVgaColours) {
    auto rgb = [](con::Rgb c) { return uint32_t(c.r) << 16 | c.g << 8 | c.b; };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(rgb(con::vga_palette[i]), vtest::vga_colours[i]) << "colour " << i;
    // Mode 13h's other entries: grey ramp, hue rings, the black tail.
    const std::pair<int, uint32_t> more[] = {
        {16, 0x000000},  {23, 0x616161},  {31, 0xFFFFFF},  {32, 0x0000FF},
        {36, 0xFF00FF},  {40, 0xFF0000},  {44, 0xFFFF00},  {48, 0x00FF00},
        {52, 0x00FFFF},  {55, 0x0041FF},  {57, 0x9E7DFF},  {104, 0x000071},
        {200, 0x202041}, {247, 0x2C3041}, {248, 0x000000}, {255, 0x000000},
    };
    for (const auto& [i, want] : more) EXPECT_EQ(rgb(con::vga_palette[i]), want) << "entry " << i;
}

}  // namespace
