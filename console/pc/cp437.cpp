/*
 * Turns characters into UTF-8 text: utf8_append adds one code point as one to four bytes, and
 * cp437_utf8 returns, as a string of its own, the character that cp437_shown gives for a byte.
 */
#include "console/pc/cp437.h"

namespace con {

void utf8_append(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

std::string cp437_utf8(uint8_t b) {
    std::string s;
    utf8_append(s, cp437_shown(b));
    return s;
}

}  // namespace con
