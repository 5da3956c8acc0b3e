// What a VGA monitor shows of the machine, before any scaling: 720x400 in text
// mode (80x25 cells of 9x16 dots), 320x200 in mode 13h, 640x480 in mode 12h.
// Each pixel is an index into the DAC's colours, which turn it into a colour
// at the very end; the frame carries them.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "console/pc/machine.h"
#include "console/pc/palette.h"
#include "console/pc/textlook.h"

namespace con {

inline constexpr int cell_width = 9, cell_height = 16;

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row-major palette indices
    // A picture with colours of its own: each pixel as 0xRRGGBB, row-major,
    // in place of `pixels`, which is then empty.
    std::vector<uint32_t> rgb = {};
    // The colour of each index in `pixels`: the DAC's as the frame was drawn.
    std::array<Rgb, 256> dac = vga_palette;
    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Frame&) const = default;
};

// Where the VGA's blink counters stand: the cursor blinks every 16 frames of
// the 70 Hz refresh, blinking characters every 32, both starting visible.
struct BlinkPhase {
    bool chars_on = true;
    bool cursor_on = true;
    bool operator==(const BlinkPhase&) const = default;
};
inline constexpr int vga_hz = 70;
// Refreshes a blinking character stays in each of its two phases.
inline constexpr int char_blink_frames = 16;
BlinkPhase blink_phase(std::chrono::nanoseconds since_start);
// How long until the phase next changes.
std::chrono::nanoseconds until_next_blink(std::chrono::nanoseconds since_start);

// Draws the machine's screen into f, resizing it as the mode needs, in the
// DAC's colours; text mode with the blink toggle's meaning of bit 7 and from
// the selected font blocks, a loaded glyph drawn from the cell's top over
// its 16 lines.
void render(const Machine& m, BlinkPhase phase, Frame& f);
inline Frame render(const Machine& m, BlinkPhase phase = {}) {
    Frame f;
    render(m, phase, f);
    return f;
}

// Text cells of any number of rows (80 a row, character and attribute as in
// text video memory) as text mode draws them, without a cursor: 720 pixels
// wide, 16 lines a row; blinking characters shown or hidden by `chars_on`.
void render_cells(const uint8_t* cells, int rows, bool chars_on, Frame& f);
// The same for a picture made for another screen: `look.columns` cells a
// row, each look.spacing dots wide and as high as its font's lines, the
// blink bit a bright background with look.ice. The font must be one the
// build made (glyph_table in font.h).
void render_cells(const uint8_t* cells, int rows, bool chars_on, const TextLook& look, Frame& f);

// The glyphs the look draws in: its own generator where it brings a sound
// one, else its font's; empty (height 0) for a font the build lacks.
struct LookGlyphs {
    const uint8_t* glyphs = nullptr;
    int height = 0;
    int count = 256;  // 512: attribute bit 3 picks the second half
    // The glyph of character `ch` in attribute `attr`.
    const uint8_t* of(uint8_t ch, uint8_t attr) const {
        const std::size_t index = ch + (count == 512 && (attr & 8) ? 256u : 0u);
        return glyphs + index * static_cast<std::size_t>(height);
    }
};
LookGlyphs look_glyphs(const TextLook& look);

// Whether a cell looks different in the two phases of the blink: it blinks,
// and its glyph has dots in a colour other than its background. Never with
// iCE colours, where the bit is the background's.
bool blink_shows(uint8_t ch, uint8_t attr, const TextLook& look = {});

// Whether anything on screen would change with the blink phase: with the
// blink toggle off, only the cursor.
bool has_blink(const Machine& m);

}  // namespace con
