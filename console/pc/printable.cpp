#include "console/pc/printable.h"

#include <cstdio>

#include "console/pc/cp437.h"

namespace con {

namespace {

bool bidi_format(char32_t u) {
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

// The length of the character at text[i] where it is shown as itself, or 0
// for a byte written out.
std::size_t shown_length(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) return b >= 0x20 && b < 0x7F ? 1 : 0;
    if (b > 0xF4) return 0;  // no UTF-8 lead byte
    std::size_t next = i;
    const char32_t u = utf8_next(text.data(), text.size(), next);
    const std::size_t n = next - i;
    const std::size_t shortest = u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
    // U+FFFD is also what a malformed sequence decodes to: kept only as its
    // own three bytes.
    if (n < 2 || n != shortest || (u == 0xFFFD && text.substr(i, n) != "\xEF\xBF\xBD")) return 0;
    if (u < 0xA0 || (u >= 0xD800 && u < 0xE000) || u > 0x10FFFF || bidi_format(u)) return 0;
    return n;
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (i >= limit) {
            out += "...";
            break;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\\') {
            out += "\\\\";
            ++i;
        } else if (std::size_t n = shown_length(text, i)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
            ++i;
        }
    }
    return out;
}

}  // namespace con
