#include "console/terminal/colours.h"

#include "console/pc/palette.h"

namespace con {

namespace {

// The sixteen text colours of the VGA's palette, as terminals take them.
constexpr std::array<uint32_t, 16> vga = vga_text_colours;

// The xterm 256-colour palette past the 16 system colours, whose values every
// terminal agrees on: a 6x6x6 cube and 24 greys.
constexpr uint32_t palette256_rgb(int i) {
    if (i >= 232) {
        uint32_t v = static_cast<uint32_t>(8 + 10 * (i - 232));
        return v << 16 | v << 8 | v;
    }
    constexpr uint32_t level[6] = {0, 95, 135, 175, 215, 255};
    int c = i - 16;
    return level[c / 36] << 16 | level[c / 6 % 6] << 8 | level[c % 6];
}

constexpr uint8_t nearest256(uint32_t rgb) {
    auto part = [](uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
    int best = 16;
    long best_d = -1;
    for (int i = 16; i < 256; ++i) {
        uint32_t p = palette256_rgb(i);
        long d = 0;
        for (int s : {16, 8, 0}) {
            long e = part(rgb, s) - part(p, s);
            d += e * e;
        }
        if (best_d < 0 || d < best_d) best_d = d, best = i;
    }
    return static_cast<uint8_t>(best);
}

constexpr std::array<uint8_t, 16> make_palette256() {
    std::array<uint8_t, 16> a{};
    for (int i = 0; i < 16; ++i) a[i] = nearest256(vga[i]);
    return a;
}
constexpr std::array<uint8_t, 16> p256 = make_palette256();
static_assert(p256[0] == 16 && p256[7] == 248 && p256[8] == 240 && p256[15] == 231);

// The ANSI colour number of each VGA colour: the PC counts blue first, ANSI red.
constexpr int ansi_of_vga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// SGR parameters for a foreground (38...) or background (48...) colour:
// colour number i, which stands for `rgb`, nearest the 256-colour palette's
// entry `near`. Sixteen colours know the number alone.
constexpr Bytes colour_param(TermColours depth, bool fg, int i, uint32_t rgb, uint8_t near) {
    Bytes b;
    switch (depth) {
    case TermColours::truecolour:
        b.add(fg ? "38;2;" : "48;2;").num(rgb >> 16).add(';').num(rgb >> 8 & 0xFF).add(';');
        b.num(rgb & 0xFF);
        break;
    case TermColours::palette256:
        b.add(fg ? "38;5;" : "48;5;").num(near);
        break;
    case TermColours::ansi16:
        b.num((i < 8 ? (fg ? 30 : 40) : (fg ? 90 : 100)) + ansi_of_vga[i & 7]);
        break;
    }
    return b;
}

constexpr ColourParams make_params(TermColours depth, const TextColours& rgb,
                                   const std::array<uint8_t, 16>& near) {
    ColourParams p;
    for (int i = 0; i < 16; ++i) {
        p.fg[i] = colour_param(depth, true, i, rgb[i], near[i]);
        p.bg[i] = colour_param(depth, false, i, rgb[i], near[i]);
    }
    return p;
}
constexpr ColourParams params[3] = {make_params(TermColours::truecolour, vga, p256),
                                    make_params(TermColours::palette256, vga, p256),
                                    make_params(TermColours::ansi16, vga, p256)};

}  // namespace

const std::array<uint32_t, 16> vga_rgb = vga;
const std::array<uint8_t, 16> vga_palette256 = p256;

std::string_view colour_sgr(TermColours depth, bool foreground, int colour) {
    const ColourParams& p = params[static_cast<int>(depth)];
    return (foreground ? p.fg : p.bg)[colour & 15].view();
}

const ColourParams& colour_params(TermColours depth) { return params[static_cast<int>(depth)]; }

uint8_t nearest_palette256(uint32_t rgb) { return nearest256(rgb); }

bool shows_dac(TermColours depth) { return depth != TermColours::ansi16; }

const ColourParams& colour_params(TermColours depth, const TextColours& colours,
                                  ColourParams& room) {
    if (!shows_dac(depth) || colours == vga) return colour_params(depth);
    std::array<uint8_t, 16> near{};
    if (depth == TermColours::palette256)
        for (int i = 0; i < 16; ++i) near[i] = nearest256(colours[i]);
    room = make_params(depth, colours, near);
    return room;
}

}  // namespace con
