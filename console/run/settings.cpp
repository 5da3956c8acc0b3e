/*
 * Builds the Settings from the VORK_* environment variables, one after another, each checked as it
 * is read. An unset or empty variable keeps the default. A value outside its accepted words or
 * range throws RunEnd with a message that names the variable and quotes the value in printable
 * form, so the run stops before anything starts.
 */
#include "console/run/settings.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

#ifdef VORK_HAVE_FONT
#include "console/monitor/font.h"
#endif
#include "console/pc/printable.h"
#include "console/terminal/sixel.h"

namespace con {

namespace {

// An unset variable and one set to the empty string both come back empty, so callers treat them
// the same.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A value as a message quotes it.
std::string quoted(const std::string& value) { return "'" + printable(value, 40) + "'"; }

// A setting that names one of a few choices, `unset` when it is empty.
template <typename T>
T choice(const char* name, std::initializer_list<std::pair<std::string_view, T>> choices, T unset,
         const char* words) {
    const std::string v = env(name);
    if (v.empty()) return unset;
    for (const auto& [word, value] : choices)
        if (v == word) return value;
    throw RunEnd{std::string(name) + " must be " + words + ", not " + quoted(v)};
}

}  // namespace

// Reads a string of digits alone and gives 0 for an empty string, any other character or an
// out-of-range value, e.g. "9600" gives 9600 and "120000" gives 0.
unsigned read_baud(std::string_view s) {
    unsigned long v = 0;
    for (char ch : s) {
        // The check comes before the multiply, so v stops growing once it passes max_baud and
        // cannot overflow. E.g. "1152000" reaches 1152000 and then fails the range test below.
        if (ch < '0' || ch > '9' || v > max_baud) return 0;
        v = v * 10 + static_cast<unsigned long>(ch - '0');
    }
    return v < min_baud || v > max_baud ? 0 : static_cast<unsigned>(v);
}

Settings read_settings() {
    Settings s;
    s.display = choice("VORK_DISPLAY",
                       {{"terminal", DisplayKind::terminal},
                        {"window", DisplayKind::window},
                        {"headless", DisplayKind::headless}},
                       DisplayKind::terminal, "terminal, window or headless");

    s.keys = env("VORK_KEYS");
    s.snapshots = env("VORK_SNAPSHOTS");

    std::string m = env("VORK_MEMORY");
    if (!m.empty()) {
        uint64_t v = 0;
        // Stops growing past 10^12 before the multiply, so the largest accepted value is about
        // 10^13 and stays far below uint64 overflow.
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
        // read_baud gives 0 for every bad input, including a value below 300.
        if (s.baud == 0)
            throw RunEnd{"VORK_BAUD must be bits a second from 300 to 115200, not " + quoted(b)};
    }

    s.colours = choice("VORK_COLORS",
                       {{"24bit", ColourDepth::truecolour},
                        {"256", ColourDepth::palette256},
                        {"16", ColourDepth::ansi16}},
                       ColourDepth::detect, "24bit, 256 or 16");
    s.graphics = choice("VORK_GRAPHICS",
                        {{"blocks", GraphicsSetting::blocks},
                         {"kitty", GraphicsSetting::kitty},
                         {"sixel", GraphicsSetting::sixel}},
                        GraphicsSetting::detect, "blocks, kitty or sixel");
    // Only an explicit sixel choice is checked here; detect is not.
    if (std::string why; s.graphics == GraphicsSetting::sixel && !sixel_available(why))
        throw RunEnd{"VORK_GRAPHICS=sixel needs libchafa: " + printable(why)};
    s.font = choice("VORK_FONT", {{"vga", FontFace::cp437}, {"ps2-rom", FontFace::ps2_rom}},
                    FontFace::cp437, "vga or ps2-rom");
#ifdef VORK_HAVE_FONT
    // The screen is drawn in it: a font the build left out has no glyphs.
    if (glyph_table(TextFont::vga, s.font).height == 0)
        throw RunEnd{"VORK_FONT=ps2-rom: this build has no " + font_name(TextFont::vga, s.font)};
#endif
    return s;
}

}  // namespace con
