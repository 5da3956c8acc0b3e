#include "console/run/settings.h"

#include <cstdlib>
#include <string_view>

#include "console/pc/printable.h"
#include "console/terminal/sixel.h"

namespace con {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A value as a message quotes it.
std::string quoted(const std::string& value) { return "'" + printable(value, 40) + "'"; }

}  // namespace

unsigned read_baud(std::string_view s) {
    unsigned long v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9' || v > max_baud) return 0;
        v = v * 10 + static_cast<unsigned long>(ch - '0');
    }
    return v < min_baud || v > max_baud ? 0 : static_cast<unsigned>(v);
}

Settings read_settings() {
    Settings s;
    std::string d = env("VORK_DISPLAY");
    if (d.empty() || d == "terminal")
        s.display = DisplayKind::terminal;
    else if (d == "window")
        s.display = DisplayKind::window;
    else if (d == "headless")
        s.display = DisplayKind::headless;
    else
        throw RunEnd{"VORK_DISPLAY must be terminal, window or headless, not " + quoted(d)};

    s.keys = env("VORK_KEYS");
    s.snapshots = env("VORK_SNAPSHOTS");

    std::string m = env("VORK_MEMORY");
    if (!m.empty()) {
        uint64_t v = 0;
        for (char c : m) {
            if (c < '0' || c > '9' || v > 1'000'000'000'000ULL)
                throw RunEnd{"VORK_MEMORY must be a number of bytes, not " + quoted(m)};
            v = v * 10 + static_cast<uint64_t>(c - '0');
        }
        s.memory = v;
    }

    std::string b = env("VORK_BAUD");
    if (!b.empty()) {
        s.baud = read_baud(b);
        if (s.baud == 0)
            throw RunEnd{"VORK_BAUD must be bits a second from 300 to 115200, not " + quoted(b)};
    }

    std::string c = env("VORK_COLORS");
    if (c.empty())
        s.colours = ColourDepth::detect;
    else if (c == "24bit")
        s.colours = ColourDepth::truecolour;
    else if (c == "256")
        s.colours = ColourDepth::palette256;
    else if (c == "16")
        s.colours = ColourDepth::ansi16;
    else
        throw RunEnd{"VORK_COLORS must be 24bit, 256 or 16, not " + quoted(c)};

    std::string g = env("VORK_GRAPHICS");
    if (g.empty())
        s.graphics = GraphicsSetting::detect;
    else if (g == "blocks")
        s.graphics = GraphicsSetting::blocks;
    else if (g == "kitty")
        s.graphics = GraphicsSetting::kitty;
    else if (g == "sixel")
        s.graphics = GraphicsSetting::sixel;
    else
        throw RunEnd{"VORK_GRAPHICS must be blocks, kitty or sixel, not " + quoted(g)};
    if (std::string why; s.graphics == GraphicsSetting::sixel && !sixel_available(why))
        throw RunEnd{"VORK_GRAPHICS=sixel needs libchafa: " + printable(why)};
    return s;
}

}  // namespace con
