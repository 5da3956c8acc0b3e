#include "console/monitor/psf_font.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "console/pc/cp437.h"

namespace fontgen {

namespace {

// PSF version 1: two magic bytes, a mode byte, the glyph height; then the
// glyphs; then, when the mode says so, for each glyph the UCS-2 characters it
// stands for (little-endian), any sequences after 0xFFFE, ended by 0xFFFF.
constexpr uint8_t psf1_magic[2] = {0x36, 0x04};
constexpr uint8_t mode_512 = 0x01, mode_has_table = 0x02, mode_has_sequences = 0x04;
constexpr uint16_t table_sequence = 0xFFFE, table_end = 0xFFFF;
constexpr std::size_t header_size = 4;
constexpr std::size_t max_file = 1 << 20;  // far beyond any 256-glyph font

std::string byte_name(int b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

std::string char_name(char32_t u) {
    char s[16];
    std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(u));
    return s;
}

// The whole file, or the first part of one too large to be a font, through
// zlib, which passes a file that is not gzipped as it is.
bool read_all(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) {
        why = "cannot be read";
        return false;
    }
    uint8_t buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0 && out.size() <= max_file)
        out.insert(out.end(), buf, buf + n);
    int err = Z_OK;
    const char* msg = gzerror(f, &err);
    if (n < 0 || err != Z_OK) why = std::string("cannot be unpacked: ") + msg;
    gzclose_r(f);
    return why.empty();
}

bool read_table(const std::vector<uint8_t>& file, std::size_t at, Table& table, std::string& why) {
    table.assign(256, {});
    for (int g = 0; g < 256; ++g) {
        bool sequences = false;
        for (;;) {
            if (at + 2 > file.size()) {
                why = "its Unicode table ends at glyph " + byte_name(g) + " of 256";
                return false;
            }
            const uint16_t v = static_cast<uint16_t>(file[at] | file[at + 1] << 8);
            at += 2;
            if (v == table_end) break;
            if (v == table_sequence)
                sequences = true;
            else if (!sequences)  // a sequence's characters only combine
                table[g].push_back(v);
        }
    }
    return true;
}

// Each byte's glyph stands for the byte's code page 437 character, and no glyph
// stands for a character that code page 437 has at another byte. Byte 0 has no
// character of its own: it and byte 255 are blank cells, so their glyphs must be.
bool check_code_page(const Table& table, const Glyphs& glyphs, std::string& why) {
    for (int b = 1; b < 256; ++b) {
        const char32_t want = con::cp437_glyphs[b];
        bool found = false;
        std::string has;
        for (char32_t u : table[b]) {
            found |= u == want;
            has += (has.empty() ? "" : ", ") + char_name(u);
        }
        if (!found) {
            why = "glyph " + byte_name(b) + " stands for " + (has.empty() ? "nothing" : has) +
                  ", not for " + char_name(want) + " as in code page 437";
            return false;
        }
    }
    for (int g = 0; g < 256; ++g)
        for (char32_t u : table[g])
            if (auto b = con::cp437_from_unicode(u); b && *b != g) {
                why = "glyph " + byte_name(g) + " also stands for " + char_name(u) +
                      ", which is byte " + byte_name(*b) + " in code page 437";
                return false;
            }
    for (int b : {0, 255})
        for (uint8_t line : glyphs[b])
            if (line != 0) {
                why = "glyph " + byte_name(b) + " is not blank, but byte " + byte_name(b) +
                      " is a blank cell";
                return false;
            }
    return true;
}

}  // namespace

bool read_psf_font(const std::string& path, int height, Glyphs& out, Table& table,
                   std::string& why) {
    std::vector<uint8_t> file;
    if (!read_all(path, file, why)) return false;
    if (file.size() < header_size || file[0] != psf1_magic[0] || file[1] != psf1_magic[1]) {
        why = "is not a PSF version 1 font (it does not begin with 36 04)";
        return false;
    }
    if (file.size() > max_file) {
        why = "is far too large for a font of 256 glyphs";
        return false;
    }
    const uint8_t mode = file[2], lines = file[3];
    if (mode & mode_512) {
        why = "has 512 glyphs, not 256";
        return false;
    }
    if (lines != height) {
        why = "has glyphs " + std::to_string(lines) + " lines high, not " + std::to_string(height);
        return false;
    }
    const std::size_t table_at = header_size + 256 * std::size_t{lines};
    if (file.size() < table_at) {
        why = "ends inside its glyphs";
        return false;
    }
    out = {};
    for (int g = 0; g < 256; ++g)
        for (std::size_t line = 0; line < lines; ++line)
            out[g][line] = file[header_size + g * lines + line];
    table.clear();
    return !(mode & (mode_has_table | mode_has_sequences)) ||
           read_table(file, table_at, table, why);
}

bool read_psf(const std::string& path, Glyphs& out, std::string& why) {
    Table table;
    if (!read_psf_font(path, 16, out, table, why)) return false;
    if (table.empty()) {
        why = "has no Unicode table to show that its glyphs are code page 437";
        return false;
    }
    return check_code_page(table, out, why);
}

}  // namespace fontgen
