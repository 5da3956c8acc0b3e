// Small writers of the picture formats murvex reads besides ANSI, for the
// tests: each lays out its format's header, palette, font and cells from
// what the test gives, so a test can say exactly what a file holds, or
// make its header lie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

inline void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

inline void put32be(std::string& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>(v >> shift & 0xFF);
}

// Cells as text memory holds them: character, attribute, one after another.
inline std::string cells(const std::vector<std::pair<uint8_t, uint8_t>>& list) {
    std::string out;
    for (const auto& [ch, attr] : list) {
        out += static_cast<char>(ch);
        out += static_cast<char>(attr);
    }
    return out;
}

// A font of `count` glyphs `height` lines high whose glyph n has n's low
// byte on every line but the first, which is `count` > 256 ? n >> 8 : 0:
// each glyph tells which it is.
inline std::string numbered_font(int count, int height) {
    std::string out;
    for (int n = 0; n < count; ++n)
        for (int line = 0; line < height; ++line)
            out += static_cast<char>(line == 0 ? (n >> 8) * 0xFF : n & 0xFF);
    return out;
}

// Sixteen DAC colours (6 bits a level): colour i is (i, 2i, 63 - i).
inline std::string ramp_palette(int colours = 16) {
    std::string out;
    for (int i = 0; i < colours; ++i) {
        out += static_cast<char>(i & 63);
        out += static_cast<char>(2 * i & 63);
        out += static_cast<char>(63 - (i & 63));
    }
    return out;
}

struct XBinFile {
    uint32_t width = 4, height = 2;
    uint8_t fontheight = 16;
    uint8_t flags = 0;  // 1 palette, 2 font, 4 packed, 8 iCE, 16 512 characters
    std::string palette, font, data;

    std::string bytes() const {
        std::string out = "XBIN\x1a";
        put16(out, width);
        put16(out, height);
        out += static_cast<char>(fontheight);
        out += static_cast<char>(flags);
        return out + palette + font + data;
    }
};

// Two cells of 'A', grey then bright white, in an XBin of its own palette
// (ramp_palette) and a numbered 512-character font 4 lines high: bit 3 of
// the white cell's attribute picks the font's second half.
inline XBinFile two_font_xbin() {
    XBinFile x;
    x.width = 2;
    x.height = 1;
    x.fontheight = 4;
    x.flags = 1 | 2 | 16;
    x.palette = ramp_palette();
    x.font = numbered_font(512, 4);
    x.data = cells({{'A', 0x07}, {'A', 0x0F}});
    return x;
}

// The XBin runs: how a run is packed (0 none, 1 one character, 2 one
// attribute, 3 one cell) and how many cells it makes (1 to 64).
inline std::string xbin_run(int kind, int count) {
    return std::string(1, static_cast<char>(kind << 6 | (count - 1)));
}

inline std::string adf_file(const std::string& palette64, const std::string& font,
                            const std::string& data) {
    return std::string(1, '\x01') + palette64 + font + data;
}

inline std::string idf_file(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2,
                            const std::string& data, const std::string& font,
                            const std::string& palette) {
    std::string out(
        "\x04"
        "1.4",
        4);
    for (uint32_t v : {x1, y1, x2, y2}) put16(out, v);
    return out + data + font + palette;
}

// An iCEDraw run: `count` copies of one cell.
inline std::string idf_run(uint32_t count, uint8_t ch, uint8_t attr) {
    std::string out("\x01\x00", 2);
    put16(out, count);
    out += static_cast<char>(ch);
    out += static_cast<char>(attr);
    return out;
}

inline std::string tundra_header() { return std::string("\x18TUNDRA24", 9); }
inline std::string tundra_move(uint32_t row, uint32_t col) {
    std::string out(1, '\x01');
    put32be(out, row);
    put32be(out, col);
    return out;
}
// Code 2 (foreground), 4 (background) or 6 (both) and the character drawn.
inline std::string tundra_colour(int code, char ch, uint32_t a, uint32_t b = 0) {
    std::string out(1, static_cast<char>(code));
    out += ch;
    put32be(out, a);
    if (code == 6) put32be(out, b);
    return out;
}

}  // namespace vtest
