// The colours modern art names by number rather than by the eight ANSI
// digits, which the scene's reading takes: xterm's 256-colour palette and
// 24-bit colours (38;5;N, 48;5;N, 38;2;R;G;B, 48;2;R;G;B after CSI ... m)
// and PabloDraw's 24-bit sequence (CSI 0;R;G;B t for the background,
// CSI 1;R;G;B t for the foreground). Only parameters read as numbers are
// here; the interpreter decides what a cell gets.
#pragma once

#include <cstdint>
#include <optional>

namespace murvex {

// No colour of its own: the cell takes its attribute's colour. Never a
// 0xRRGGBB, whose top byte is always zero.
inline constexpr uint32_t attributecolour = 0xFFFFFFFFu;

// Entry `n` of the 256-colour palette, 0xRRGGBB: 0-15 the VGA's sixteen in
// ANSI order (black, red, green, brown/yellow, blue, magenta, cyan, grey,
// then their bright ones), 16-231 the 6x6x6 cube, 232-255 the greys.
uint32_t colour256(uint8_t n);

// One colour a sequence sets, and how many parameters it took.
struct NamedColour {
    bool foreground = true;
    uint32_t rgb = 0;
    // 0-15 for the palette's first sixteen, which an attribute can carry as
    // they stand; -1 for any other colour.
    int vga = -1;
    int used = 0;
    // False for a 38 or 48 whose colour is out of range or cut short: its
    // parameters are taken, and no colour set.
    bool named = true;
};

// The parameters `params[0..count)` of an SGR sequence from one that is 38
// or 48: the colour it names with 5;N or 2;R;G;B after it, or nothing when
// what follows is neither.
std::optional<NamedColour> extendedcolour(const uint32_t* params, int count);

// PabloDraw's t sequence's parameters: 0 or 1, then red, green and blue
// (each above 255 taken as 255).
std::optional<NamedColour> pablocolour(const uint32_t* params, int count);

}  // namespace murvex
