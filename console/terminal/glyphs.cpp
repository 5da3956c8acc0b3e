#include "console/terminal/glyphs.h"

#include "console/pc/cp437.h"

namespace con {

namespace {

// What a terminal that is not UTF-8 gets for the code page's control-code
// glyphs (C0, DEL and the C1 range, which would act instead of showing).
constexpr char ascii_c0[33] = " oo****.#o#oodd*><|!PS_|^v><L-^v";
constexpr char ascii_c1[33] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";

constexpr std::array<Bytes, 256> make_glyphs(bool utf8) {
    std::array<Bytes, 256> t{};
    for (int b = 0; b < 256; ++b) {
        char32_t u = cp437_shown(static_cast<uint8_t>(b));
        Bytes& g = t[b];
        if (utf8) {
            if (u < 0x80) {
                g.add(static_cast<char>(u));
            } else if (u < 0x800) {
                g.add(static_cast<char>(0xC0 | (u >> 6))).add(static_cast<char>(0x80 | (u & 0x3F)));
            } else {
                g.add(static_cast<char>(0xE0 | (u >> 12)));
                g.add(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
                g.add(static_cast<char>(0x80 | (u & 0x3F)));
            }
        } else if (b == 0 || b == 255) {
            g.add(' ');
        } else if (b < 32) {
            g.add(ascii_c0[b]);
        } else if (b == 127) {
            g.add('^');
        } else if (b >= 0x80 && b < 0xA0) {
            g.add(ascii_c1[b - 0x80]);
        } else {
            g.add(static_cast<char>(b));
        }
    }
    return t;
}
constexpr std::array<Bytes, 256> glyphs_utf8 = make_glyphs(true);
constexpr std::array<Bytes, 256> glyphs_raw = make_glyphs(false);

// What a cell is sent as where the terminal draws its glyph two columns wide,
// which no cell can hold: a one-column look-alike in ASCII, and for the full
// block a blank in its colour, which looks the same.
constexpr char wide_c1[33] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";
constexpr char wide_high[97] =
    "aiounNao?--%%!<>"   // A0
    ".:#|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#_[]\""  // D0
    "aBGnEsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0
constexpr uint8_t full_block = 0xDB;

TermCell narrow_stand_in(TermCell cell) {
    const uint8_t g = cell_glyph(cell);
    if (g == full_block) return term_cell(' ', 0, cell_fg(cell));
    const char a = g < 32     ? ascii_c0[g]
                   : g == 127 ? '^'
                   : g < 0xA0 ? wide_c1[g - 0x80]
                              : wide_high[g - 0xA0];
    return term_cell(static_cast<uint8_t>(a), cell_fg(cell), cell_bg(cell));
}

}  // namespace

TermCell cell_as_sent(TermCell cell, const TermCaps& caps) {
    return caps.wide[cell_glyph(cell)] ? narrow_stand_in(cell) : cell;
}

std::string_view glyph_bytes(uint8_t glyph, bool utf8) {
    return (utf8 ? glyphs_utf8 : glyphs_raw)[glyph].view();
}

const std::array<Bytes, 256>& glyph_table(bool utf8) { return utf8 ? glyphs_utf8 : glyphs_raw; }

}  // namespace con
