// Build-time tool: makes a character generator, and writes it as a C++
// source file with the 256 glyphs, an array named font8x<height> or as the
// last arguments say. Code page 437 from console-data's IBM code-page fonts
// (ibm437: the 865 font, and the 850 font for the codes ibm437_sources.h
// names); a code page's own font glyph n for byte n (codepage); from the IBM
// ROM fonts as pixel TrueType fonts (fonts-pc), and from unifont.hex, the
// last fallback, each byte's glyph looked up by its Unicode code point, with
// bytes 0 and 255 blank cells as on the PC; from the Linux console's
// default8x16 (psf) glyph n for byte n, its table checked to be 437's; a
// code page of console/pc/codepages.h (unicode) assembled from glyphs in the
// 437 fonts' design, each code's through its character: the 437 font's, the
// 850 font's, then those of fonts with a Unicode table, or (iso8859-2:) in
// ISO 8859-2's order, in the order given.
//
//   vork_fontgen ibm437 cp865-8x16.psf.gz font8x16.cpp 16 font8x16 cp850-8x16.psf.gz
//   vork_fontgen codepage cp850-8x14.psf.gz cp850.cpp 14 font_cp850_8x14
//   vork_fontgen ttf Px_IBM_VGA8.ttf font8x16.cpp
//   vork_fontgen ttf Px_IBM_EGA8.ttf font8x14.cpp 14
//   vork_fontgen psf default8x16.psf.gz font8x16.cpp
//   vork_fontgen unifont unifont.hex font8x16.cpp
//   vork_fontgen unicode 855 font_cp855_vga.cpp 16 font_cp855_vga cp865-8x16.psf.gz
//       cp850-8x16.psf.gz iso05.f16.psf.gz
//   vork_fontgen unicode 852 font_cp852_vga.cpp 16 font_cp852_vga cp865-8x16.psf.gz
//       cp850-8x16.psf.gz cp857-8x16.psf.gz iso8859-2:iso02.f16.psf.gz
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/monitor/fontwriter.h"
#include "console/monitor/ibm437_sources.h"
#include "console/monitor/iso8859_2.h"
#include "console/monitor/psf_font.h"
#include "console/monitor/ttf_font.h"
#include "console/pc/codepages.h"
#include "console/pc/cp437.h"

namespace {

using fontgen::Glyph;
using fontgen::Glyphs;

int fail(const std::string& why) {
    std::fprintf(stderr, "vork_fontgen: %s\n", why.c_str());
    return 1;
}

bool hex_value(char c, unsigned& v) {
    if (c >= '0' && c <= '9')
        v = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F')
        v = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
        v = static_cast<unsigned>(c - 'a' + 10);
    else
        return false;
    return true;
}

// One unifont glyph: 16 rows of 8 dots (32 hex digits) or of 16 dots (64).
// A wide glyph is taken when its ink fits in 8 columns, centred on them.
bool decode(const std::string& hex, Glyph& out, std::string& why) {
    const std::size_t width = hex.size() == 32 ? 8 : hex.size() == 64 ? 16 : 0;
    if (width == 0) {
        why = "a glyph of " + std::to_string(hex.size()) + " hex digits";
        return false;
    }
    unsigned rows[16] = {};
    const std::size_t digits = width / 4;
    for (int r = 0; r < 16; ++r)
        for (std::size_t d = 0; d < digits; ++d) {
            unsigned v;
            if (!hex_value(hex[r * digits + d], v)) {
                why = "a glyph with a bad hex digit";
                return false;
            }
            rows[r] = rows[r] << 4 | v;
        }
    if (width == 8) {
        for (int r = 0; r < 16; ++r) out[r] = static_cast<unsigned char>(rows[r]);
        return true;
    }
    unsigned ink = 0;
    for (unsigned row : rows) ink |= row;
    int left = 15, right = 0;  // columns, 0 leftmost
    for (int c = 0; c < 16; ++c)
        if (ink >> (15 - c) & 1) {
            left = std::min(left, c);
            right = std::max(right, c);
        }
    if (ink == 0) left = right = 4;
    if (right - left >= 8) {
        why = "a glyph 16 dots wide whose ink does not fit in 8";
        return false;
    }
    const int first = left - (8 - (right - left + 1)) / 2;  // the wide column shown at 0
    for (int r = 0; r < 16; ++r) {
        unsigned b = 0;
        for (int c = 0; c < 8; ++c) {
            int src = first + c;
            if (src >= 0 && src < 16 && (rows[r] >> (15 - src) & 1)) b |= 0x80u >> c;
        }
        out[r] = static_cast<unsigned char>(b);
    }
    return true;
}

// Each byte's glyph from unifont.hex, by its code point in code page 437.
bool read_unifont(const std::string& path, Glyphs& font, std::string& why) {
    std::ifstream in(path);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    std::map<char32_t, std::string> wanted;
    for (int b = 1; b < 255; ++b) wanted[con::cp437_glyphs[b]];
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        char32_t cp =
            static_cast<char32_t>(std::strtoul(line.substr(0, colon).c_str(), nullptr, 16));
        auto it = wanted.find(cp);
        if (it == wanted.end()) continue;
        std::string hex = line.substr(colon + 1);
        while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
        it->second = hex;
    }

    font = {};
    for (int b = 1; b < 255; ++b) {
        const char32_t cp = con::cp437_glyphs[b];
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
        const std::string& hex = wanted[cp];
        if (hex.empty()) {
            why = std::string("has no glyph for ") + name;
            return false;
        }
        if (!decode(hex, font[b], why)) {
            why = std::string(name) + " is " + why;
            return false;
        }
    }
    return true;
}

std::string code_name(int b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

// Code page 437 from the 865 font, but for the codes whose glyphs come from
// the 850 font. A font whose Unicode table says otherwise is refused: its
// glyphs are not where this expects them.
bool read_ibm437(const std::string& cp865, const std::string& cp850, int height, Glyphs& font,
                 std::string& why) {
    Glyphs other;
    fontgen::Table table865, table850;
    if (!fontgen::read_psf_font(cp865, height, font, table865, why)) {
        why = cp865 + ": " + why;
        return false;
    }
    if (!fontgen::read_psf_font(cp850, height, other, table850, why)) {
        why = cp850 + ": " + why;
        return false;
    }
    auto stands_for = [](const fontgen::Table& t, int g, char32_t u) {
        return std::find(t[g].begin(), t[g].end(), u) != t[g].end();
    };
    for (const con::GlyphSource& s : con::cp850_glyphs_for_437) {
        int at = s.cp850_code;
        if (!table850.empty()) {
            at = -1;
            for (int g = 0; g < 256 && at < 0; ++g)
                if (stands_for(table850, g, s.character)) at = g;
        }
        if (at < 0) {
            char u[16];
            std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(s.character));
            why = cp850 + ": has no glyph for " + u;
            return false;
        }
        font[s.code] = other[static_cast<std::size_t>(at)];
    }
    if (!table865.empty())
        for (int b = 0x20; b < 0xFF; ++b) {
            const bool replaced = std::any_of(
                std::begin(con::cp850_glyphs_for_437), std::end(con::cp850_glyphs_for_437),
                [b](const con::GlyphSource& s) { return s.code == b; });
            if (!replaced && !stands_for(table865, b, con::cp437_glyphs[b])) {
                why = cp865 + ": glyph " + code_name(b) + " is not code page 437's";
                return false;
            }
        }
    return true;
}

// Writes the glyphs as a C++ source file: an array `name` of 256 glyphs of
// `lines` lines, each labelled by its code (and, in code page 437, its
// character).
int write_font(const Glyphs& font, int lines, const std::string& name, const std::string& path,
               bool cp437, const char* output) {
    const auto character = [](int b) {
        char u[16];
        std::snprintf(u, sizeof u, " U+%04X",
                      static_cast<unsigned>(con::cp437_shown(static_cast<uint8_t>(b))));
        return std::string(u);
    };
    const auto dots = [&font](int b, int r) { return font[b][r]; };
    if (!fontgen::write_font_source(output, "vork_fontgen", path, name, lines, dots,
                                    cp437 ? character : std::function<std::string(int)>()))
        return fail(std::string("cannot write ") + output);
    return 0;
}

std::string code_point(char32_t c) {
    char u[16];
    std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(c));
    return u;
}

// The glyphs of a font in ISO 8859-2's order (console-data's iso02), each
// of 0xA0 to 0xFF taken for its place's character where no font before had
// it. Its Unicode table, where it has one, must agree, so that a font in
// another order is refused; but a glyph labelled only with characters other
// glyphs stand for is the table's slip, not a moved glyph (the iso02 fonts
// label their N acute as the L stroke of 0xA3).
bool read_iso8859_2(const std::string& path, int height, std::map<char32_t, Glyph>& glyphs,
                    std::string& why) {
    Glyphs font;
    fontgen::Table table;
    if (!fontgen::read_psf_font(path, height, font, table, why)) {
        why = path + ": " + why;
        return false;
    }
    auto elsewhere = [&table](int g, char32_t c) {
        for (int h = 0; h < 256; ++h)
            if (h != g && std::find(table[h].begin(), table[h].end(), c) != table[h].end())
                return true;
        return false;
    };
    for (int g = 0xA0; g < 0x100; ++g) {
        const char32_t c = con::iso8859_2_from_a0[g - 0xA0];
        const std::vector<char32_t> labels = table.empty() ? std::vector<char32_t>{c} : table[g];
        const bool slip =
            !labels.empty() &&
            std::all_of(labels.begin(), labels.end(), [&](char32_t l) { return elsewhere(g, l); });
        if (std::find(labels.begin(), labels.end(), c) == labels.end() && !slip) {
            why =
                path + ": glyph " + code_name(g) + " is not " + code_point(c) + " as in ISO 8859-2";
            return false;
        }
        glyphs.emplace(c, font[static_cast<std::size_t>(g)]);
    }
    return true;
}

// A code page of console/pc/codepages.h: its lower half code page 437's,
// each upper code the glyph of its character in the first font that has one.
bool read_unicode_page(int number, int height, const std::string& cp865, const std::string& cp850,
                       const std::vector<std::string>& sources, Glyphs& font, std::string& why) {
    const char32_t* page = con::codepage_upper(number);
    if (!page) {
        why = "no table for code page " + std::to_string(number);
        return false;
    }
    Glyphs ibm437, latin;
    fontgen::Table table;
    if (!read_ibm437(cp865, cp850, height, ibm437, why)) return false;
    if (!fontgen::read_psf_font(cp850, height, latin, table, why)) {
        why = cp850 + ": " + why;
        return false;
    }
    std::map<char32_t, Glyph> glyphs;  // the first font's glyph of each character
    for (int b = 1; b < 255; ++b) glyphs.emplace(con::cp437_glyphs[b], ibm437[b]);
    const char32_t* cp850_upper = con::codepage_upper(850);
    for (int i = 0; i < 128; ++i) glyphs.emplace(cp850_upper[i], latin[0x80 + i]);
    const std::string ordered = "iso8859-2:";
    for (const std::string& path : sources) {
        if (path.starts_with(ordered)) {
            if (!read_iso8859_2(path.substr(ordered.size()), height, glyphs, why)) return false;
            continue;
        }
        Glyphs more;
        if (!fontgen::read_psf_font(path, height, more, table, why) || table.empty()) {
            why = path + ": " + (why.empty() ? "has no Unicode table" : why);
            return false;
        }
        for (int g = 0; g < 256; ++g)
            for (char32_t c : table[g]) glyphs.emplace(c, more[g]);
    }
    font = ibm437;
    for (int i = 0; i < 128; ++i) {
        const auto it = glyphs.find(page[i]);
        if (it == glyphs.end()) {
            why = "code page " + std::to_string(number) + ": no font given has a glyph for " +
                  code_point(page[i]);
            return false;
        }
        font[0x80 + i] = it->second;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 8 && std::string(argv[1]) == "unicode") {
        const int lines = std::atoi(argv[4]);
        if (lines != 16 && lines != 14 && lines != 8)
            return fail("a code page's font is 16, 14 or 8 lines high");
        Glyphs font;
        std::string why;
        if (!read_unicode_page(std::atoi(argv[2]), lines, argv[6], argv[7],
                               std::vector<std::string>(argv + 8, argv + argc), font, why))
            return fail(why);
        return write_font(font, lines, argv[5], std::string("code page ") + argv[2], false,
                          argv[3]);
    }
    const std::string kind = argc >= 4 && argc <= 7 ? argv[1] : "";
    const std::string height = argc >= 5 ? argv[4] : "16";
    const bool any_height = kind == "ttf" || kind == "codepage" || kind == "ibm437";
    const bool known_height = height == "16" || (any_height && (height == "14" || height == "8"));
    const bool known_kind = kind == "ttf" || kind == "psf" || kind == "unifont" ||
                            (kind == "codepage" && argc == 6) || (kind == "ibm437" && argc == 7);
    if (!known_kind || !known_height || (kind != "ibm437" && argc == 7))
        return fail(
            "usage: vork_fontgen ttf|psf|unifont|codepage|ibm437 FONT OUTPUT.cpp [HEIGHT [NAME "
            "[CP850FONT]]], a TrueType or code page font 16, 14 or 8 lines high, the others 16");
    const int lines = std::stoi(height);
    const std::string path = argv[2];
    const std::string name = argc >= 6 ? argv[5] : "font8x" + height;
    Glyphs font;
    fontgen::Table table;
    std::string why;
    if (kind == "ibm437") {
        if (!read_ibm437(path, argv[6], lines, font, why)) return fail(why);  // names its file
    } else {
        const bool read = kind == "ttf"   ? fontgen::read_ttf(path, lines, font, why)
                          : kind == "psf" ? fontgen::read_psf(path, font, why)
                          : kind == "codepage"
                              ? fontgen::read_psf_font(path, lines, font, table, why)
                              : read_unifont(path, font, why);
        if (!read) return fail(path + ": " + why);
    }

    // A code page's own font is labelled by code alone: its characters are
    // not code page 437's.
    return write_font(font, lines, name, path, kind != "codepage", argv[3]);
}
