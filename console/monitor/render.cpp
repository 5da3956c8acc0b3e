#include "console/monitor/render.h"

#include "console/monitor/font.h"

namespace con {

namespace {

using std::chrono::nanoseconds;

constexpr int screen_w = screen_cols * cell_width, screen_h = screen_rows * cell_height;
constexpr int cursor_frames = 8, char_frames = 16;  // half periods, in refreshes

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

void render_text(const Machine& m, BlinkPhase phase, Frame& f) {
    const bool cursor = m.cursor_visible() && phase.cursor_on;
    const CursorLines cl = cursor_lines(m.cursor_type());
    for (int row = 0; row < screen_rows; ++row)
        for (int col = 0; col < screen_cols; ++col) {
            const Cell c = m.cell(col, row);
            const uint8_t bg = (c.attr >> 4) & 7;
            const uint8_t fg = (c.attr & 0x80) && !phase.chars_on ? bg : c.attr & 15;
            const bool here = cursor && col == m.cursor_col() && row == m.cursor_row();
            const uint8_t* glyph = font8x16[c.ch];
            uint8_t* out = f.pixels.data() +
                           static_cast<std::size_t>(row) * cell_height * screen_w +
                           col * cell_width;
            for (int line = 0; line < cell_height; ++line, out += screen_w) {
                unsigned bits = glyph[line];
                uint8_t line_fg = fg;
                if (here && line >= cl.first && line <= cl.last) {
                    bits = 0xFF;
                    line_fg = c.attr & 15;  // the cursor does not blink with the character
                }
                for (int x = 0; x < 8; ++x) out[x] = (bits << x) & 0x80 ? line_fg : bg;
                out[8] = line_graphic(c.ch) && (bits & 1) ? line_fg : bg;
            }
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
    const uint8_t* p = m.textpage();
    for (int i = 0; i < screen_cols * screen_rows; ++i)
        if (p[2 * i + 1] & 0x80) return true;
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
    // attribute controller's identity palette to the sixteen colours.
    for (int y = 0; y < f.height; ++y)
        vga.scanline(y, f.pixels.data() + static_cast<std::size_t>(y) * f.width);
}

}  // namespace con
