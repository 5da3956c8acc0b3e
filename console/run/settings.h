// The settings of the emulated PC, read from the environment once at start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/os/runend.h"
#include "console/pc/textlook.h"
#include "console/terminal/options.h"

namespace con {

enum class DisplayKind { terminal, window, headless };

struct Settings {
    DisplayKind display = DisplayKind::terminal;
    std::string keys;                // VORK_KEYS: key script file, empty for the keyboard
    std::string snapshots;           // VORK_SNAPSHOTS: directory, empty for none
    std::optional<uint64_t> memory;  // VORK_MEMORY: largest request farmalloc grants
    ColourDepth colours = ColourDepth::detect;           // VORK_COLORS
    GraphicsSetting graphics = GraphicsSetting::detect;  // VORK_GRAPHICS
    unsigned baud = 0;                // VORK_BAUD: the modem's bits a second, 0 for none
    FontFace font = FontFace::cp437;  // VORK_FONT: the screen's 8x16 design
};

// The pace VORK_BAUD may set, in bits a second.
inline constexpr unsigned min_baud = 300, max_baud = 115200;
// A pace written in digits alone, or 0 when it is not one of those.
unsigned read_baud(std::string_view s);

// Reads the VORK_* variables. A value that makes no sense is an error whose
// message names the variable; the run then cannot start.
Settings read_settings();  // throws RunEnd

}  // namespace con
