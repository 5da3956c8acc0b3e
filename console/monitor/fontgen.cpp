// Build-time tool: makes a code page 437 character generator, and writes it
// as a C++ source file with the 256 glyphs: the 8x16 text-mode font, or from
// a pixel TrueType font the ROM fonts of other heights (the EGA's 8x14, the
// 8x8), named font8x<height>. From the IBM ROM fonts as pixel TrueType fonts
// (fonts-pc), and from unifont.hex, the last fallback, each byte's glyph is
// looked up by its Unicode code point, with bytes 0 and 255 blank cells as on
// the PC; from a PSF console font (the Linux console's default8x16) glyph n is
// taken for byte n.
//
//   vork_fontgen ttf Px_IBM_VGA8.ttf font8x16.cpp
//   vork_fontgen ttf Px_IBM_EGA8.ttf font8x14.cpp 14
//   vork_fontgen psf default8x16.psf.gz font8x16.cpp
//   vork_fontgen unifont unifont.hex font8x16.cpp
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "console/monitor/psf_font.h"
#include "console/monitor/ttf_font.h"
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

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 4 || argc == 5 ? argv[1] : "";
    const std::string height = argc == 5 ? argv[4] : "16";
    const bool known_height =
        height == "16" || (kind == "ttf" && (height == "14" || height == "8"));
    if ((kind != "ttf" && kind != "psf" && kind != "unifont") || !known_height)
        return fail(
            "usage: vork_fontgen ttf|psf|unifont FONT OUTPUT.cpp [HEIGHT], "
            "a TrueType font 16, 14 or 8 lines high, the others 16");
    const int lines = std::stoi(height);
    const std::string path = argv[2];
    Glyphs font;
    std::string why;
    const bool read = kind == "ttf"   ? fontgen::read_ttf(path, lines, font, why)
                      : kind == "psf" ? fontgen::read_psf(path, font, why)
                                      : read_unifont(path, font, why);
    if (!read) return fail(path + ": " + why);

    std::ostringstream out;
    out << "// Generated by vork_fontgen from " << path << "; do not edit.\n"
        << "#include \"console/monitor/font.h\"\n\nnamespace con {\n\n"
        << "const uint8_t font8x" << lines << "[256][" << lines << "] = {\n";
    for (int b = 0; b < 256; ++b) {
        out << "    {";
        for (int r = 0; r < lines; ++r) {
            char v[8];
            std::snprintf(v, sizeof v, "0x%02X%s", font[b][r], r < lines - 1 ? "," : "");
            out << v;
        }
        char tail[48];
        std::snprintf(tail, sizeof tail, "},  // %02X U+%04X\n", b,
                      static_cast<unsigned>(con::cp437_shown(static_cast<uint8_t>(b))));
        out << tail;
    }
    out << "};\n\n}  // namespace con\n";

    std::ofstream f(argv[3], std::ios::binary);
    f << out.str();
    f.close();
    if (!f) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
