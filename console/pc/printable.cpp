#include "console/pc/printable.h"

#include <cstdio>

#include "console/pc/cp437.h"

namespace con {

namespace {

// The length of the well-formed UTF-8 character of two or more bytes at
// text[i] that is not a control, or 0.
std::size_t shown_character(std::string_view text, std::size_t i) {
    if (static_cast<unsigned char>(text[i]) > 0xF4) return 0;  // no UTF-8 lead byte
    std::size_t next = i;
    const char32_t u = utf8_next(text.data(), text.size(), next);
    const std::size_t n = next - i;
    const std::size_t shortest = u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
    if (n < 2 || n != shortest || u == 0xFFFD) return 0;
    if (u < 0xA0 || (u >= 0xD800 && u < 0xE000) || u > 0x10FFFF) return 0;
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
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
            ++i;
        } else if (std::size_t n = b >= 0x80 ? shown_character(text, i) : 0) {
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
