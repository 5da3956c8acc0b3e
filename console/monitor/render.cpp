#include "console/monitor/render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "console/monitor/font.h"

namespace con {

namespace {

using std::chrono::nanoseconds;

constexpr int screen_w = screen_cols * cell_width, screen_h = screen_rows * cell_height;
constexpr int cursor_frames = 8, char_frames = char_blink_frames;  // half periods, in refreshes

// The lines of the cell the cursor covers: the BIOS's underline sits on lines
// 13 and 14 of a 16-line cell; type 1 is the solid block.
struct CursorLines {
    int first, last;
};
CursorLines cursor_lines(int type) { return type == 1 ? CursorLines{0, 15} : CursorLines{13, 14}; }

// Line-drawing codes extend their eighth dot into the ninth so that boxes join;
// everything else has a blank ninth column.
constexpr bool line_graphic(uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

uint64_t refreshes(nanoseconds t) {
    return t.count() <= 0 ? 0 : static_cast<uint64_t>(t.count()) * vga_hz / 1'000'000'000u;
}

// How the cells are drawn: the generator's glyphs, dots a cell, the blink bit.
struct CellFace {
    LookGlyphs font;
    int width = cell_width;
    bool ice = false;
};

CellFace face_of(const TextLook& look) { return {look_glyphs(look), look.spacing, look.ice}; }

// For each line of a glyph's dots, 0xFF in the bytes of the pixels it sets,
// leftmost first in memory: eight pixels of a line drawn at once.
constexpr std::array<uint64_t, 256> dot_masks = [] {
    std::array<uint64_t, 256> m{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (int x = 0; x < 8; ++x)
            if ((bits << x) & 0x80) m[bits] |= uint64_t{0xFF} << (8 * x);
    return m;
}();
static_assert(std::endian::native == std::endian::little, "dot_masks puts pixel 0 lowest");

// The attribute's two colour indices, the letter hidden when it blinks off.
struct Indices {
    uint8_t fg, bg;
};
Indices indices(uint8_t attr, bool chars_on, bool ice) {
    const uint8_t bg = ice ? attr >> 4 : (attr >> 4) & 7;
    const uint8_t fg = !ice && (attr & 0x80) && !chars_on ? bg : attr & 15;
    return {fg, bg};
}

// One cell of colour indices at `out`, whose lines lie `stride` pixels apart.
void draw_cell(uint8_t ch, uint8_t attr, bool chars_on, const CellFace& face, uint8_t* out,
               std::size_t stride) {
    const auto [fg, bg] = indices(attr, chars_on, face.ice);
    const uint64_t bgs = uint64_t{bg} * 0x0101010101010101u;
    const uint64_t flip = bgs ^ uint64_t { fg } * 0x0101010101010101u;
    const uint8_t* glyph = face.font.of(ch, attr);
    for (int line = 0; line < face.font.height; ++line, out += stride) {
        const unsigned bits = glyph[line];
        const uint64_t eight = bgs ^ (flip & dot_masks[bits]);
        std::memcpy(out, &eight, 8);
        if (face.width > 8) out[8] = line_graphic(ch) && (bits & 1) ? fg : bg;
    }
}

// One cell of the picture's own colours, 0xRRGGBB, `fg` and `bg` (the blink
// already hid the letter in the background's).
void draw_rgb_cell(uint8_t ch, uint8_t attr, uint32_t fg, uint32_t bg, const CellFace& face,
                   uint32_t* out, std::size_t stride) {
    const uint8_t* glyph = face.font.of(ch, attr);
    for (int line = 0; line < face.font.height; ++line, out += stride) {
        const unsigned bits = glyph[line];
        for (int x = 0; x < 8; ++x) out[x] = (bits << x) & 0x80 ? fg : bg;
        if (face.width > 8) out[8] = line_graphic(ch) && (bits & 1) ? fg : bg;
    }
}

// The 512 glyphs of the two selected font blocks, the plain block's first,
// each cut or padded to the cell's 16 lines: a glyph not loaded is the
// built-in font's.
std::vector<uint8_t> selected_glyphs(const FontMemory& fonts, FontFace face) {
    const GlyphTable builtin = glyph_table(TextFont::vga, face);
    const int builtin_lines = std::min(builtin.height, cell_height);
    std::vector<uint8_t> out(std::size_t{512} * cell_height, 0);
    for (int half = 0; half < 2; ++half) {
        const int block = half ? fonts.bright() : fonts.plain();
        for (int ch = 0; ch < 256; ++ch) {
            uint8_t* to = out.data() + (std::size_t(half) * 256 + ch) * cell_height;
            if (const uint8_t* g = fonts.glyph(block, static_cast<uint8_t>(ch)))
                std::memcpy(to, g, cell_height);
            else if (builtin.glyphs)
                std::memcpy(to, builtin.glyphs + std::size_t(ch) * builtin.height,
                            static_cast<std::size_t>(builtin_lines));
        }
    }
    return out;
}

void render_text(const Machine& m, BlinkPhase phase, Frame& f) {
    const Vga& vga = m.vga();
    TextLook look;
    look.face = m.font_face;
    look.ice = !vga.blink();
    if (vga.fonts().shows_loaded()) {
        look.glyphs = selected_glyphs(vga.fonts(), m.font_face);
        look.glyphheight = cell_height;
    }
    render_cells(m.textpage(), screen_rows, phase.chars_on, look, f);
    f.dac = vga.dac().colours();
    if (!m.cursor_visible() || !phase.cursor_on) return;
    // The cursor's lines in the character's own foreground: it does not blink
    // with the character.
    const CursorLines cl = cursor_lines(m.cursor_type());
    const Cell c = m.cell(m.cursor_col(), m.cursor_row());
    const uint8_t fg = c.attr & 15, bg = look.ice ? c.attr >> 4 : (c.attr >> 4) & 7;
    for (int line = cl.first; line <= cl.last; ++line) {
        uint8_t* out = f.pixels.data() +
                       static_cast<std::size_t>(m.cursor_row() * cell_height + line) * screen_w +
                       m.cursor_col() * cell_width;
        std::fill(out, out + 8, fg);
        out[8] = line_graphic(c.ch) ? fg : bg;  // as a full line of dots would
    }
}

}  // namespace

BlinkPhase blink_phase(nanoseconds since_start) {
    const uint64_t n = refreshes(since_start);
    return BlinkPhase{(n / char_frames) % 2 == 0, (n / cursor_frames) % 2 == 0};
}

nanoseconds until_next_blink(nanoseconds since_start) {
    // The cursor's half period divides the characters', so its edges are all.
    const uint64_t next = (refreshes(since_start) / cursor_frames + 1) * cursor_frames;
    const auto at =
        nanoseconds(static_cast<int64_t>((next * 1'000'000'000u + vga_hz - 1) / vga_hz));
    return at - since_start;
}

bool has_blink(const Machine& m) {
    if (m.mode() != mode_text) return false;
    if (m.cursor_visible()) return true;
    if (!m.vga().blink()) return false;
    const uint8_t* p = m.textpage();
    for (int i = 0; i < screen_cols * screen_rows; ++i)
        if (p[2 * i + 1] & 0x80) return true;
    return false;
}

void render_cells(const uint8_t* cells, int rows, bool chars_on, Frame& f) {
    render_cells(cells, rows, chars_on, TextLook{}, f);
}

void render_cells(const uint8_t* cells, int rows, bool chars_on, const TextLook& look, Frame& f) {
    const CellFace face = face_of(look);
    const int columns = static_cast<int>(look.columns);
    f.width = columns * face.width;
    f.height = rows * face.font.height;
    const std::size_t area = static_cast<std::size_t>(f.width) * f.height;
    const std::size_t count = static_cast<std::size_t>(rows) * look.columns;
    // Colours of the picture's own: the pixels are colours, not indices.
    const bool own = look.palette.size() == 16 || look.cellcolours.size() == 2 * count;
    f.pixels.assign(own ? 0 : area, 0);
    f.rgb.assign(own ? area : 0, 0);
    f.dac = vga_palette;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            const std::size_t cell = static_cast<std::size_t>(row) * columns + col;
            const uint8_t* c = cells + cell * 2;
            const std::size_t at = static_cast<std::size_t>(row) * face.font.height * f.width +
                                   static_cast<std::size_t>(col) * face.width;
            const auto stride = static_cast<std::size_t>(f.width);
            if (!own) {
                draw_cell(c[0], c[1], chars_on, face, f.pixels.data() + at, stride);
                continue;
            }
            uint32_t fg, bg;
            if (look.cellcolours.size() == 2 * count) {
                fg = look.cellcolours[2 * cell];
                bg = look.cellcolours[2 * cell + 1];
                // A blinking letter in its hidden phase, as with the attribute's colours.
                if (!chars_on && !face.ice && (c[1] & 0x80)) fg = bg;
            } else {
                const Indices i = indices(c[1], chars_on, face.ice);
                fg = look.palette[i.fg];
                bg = look.palette[i.bg];
            }
            draw_rgb_cell(c[0], c[1], fg, bg, face, f.rgb.data() + at, stride);
        }
}

LookGlyphs look_glyphs(const TextLook& look) {
    const std::size_t h = static_cast<std::size_t>(look.glyphheight);
    if (h >= 1 && h <= 32 && (look.glyphs.size() == 256 * h || look.glyphs.size() == 512 * h))
        return {look.glyphs.data(), look.glyphheight, static_cast<int>(look.glyphs.size() / h)};
    const GlyphTable t = glyph_table(look.font, look.face);
    return {t.glyphs, t.height, 256};
}

bool blink_shows(uint8_t ch, uint8_t attr, const TextLook& look) {
    if (look.ice || !(attr & 0x80) || (attr & 15) == ((attr >> 4) & 7)) return false;
    const LookGlyphs font = look_glyphs(look);
    for (int line = 0; line < font.height; ++line)
        if (font.of(ch, attr)[line]) return true;
    return false;
}

void render(const Machine& m, BlinkPhase phase, Frame& f) {
    const Vga& vga = m.vga();
    const bool graphics = m.mode() != mode_text && vga.width() > 0;
    f.width = graphics ? vga.width() : screen_w;
    f.height = graphics ? vga.height() : screen_h;
    f.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
    if (!graphics) {
        render_text(m, phase, f);
        return;
    }
    // 13h's bytes go to the DAC as they are; 12h's four plane bits pass the
    // attribute controller's identity palette to the DAC's first sixteen.
    f.dac = vga.dac().colours();
    f.rgb.clear();
    for (int y = 0; y < f.height; ++y)
        vga.scanline(y, f.pixels.data() + static_cast<std::size_t>(y) * f.width);
}

}  // namespace con
