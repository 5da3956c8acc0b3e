// What the tests' packers of the 1980s archivers (ARC, LHA, ZOO) write
// alike: little-endian numbers and the CRC-16 (polynomial 0xA001) that
// checks their entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtest {

// `v` as `n` little-endian bytes.
inline std::string le(uint32_t v, int n) {
    std::string s;
    // Bytes past the fourth are zero: a 32-bit value shifted by 32 is no number.
    for (int i = 0; i < n; ++i) s += static_cast<char>(i < 4 ? v >> (8 * i) : 0);
    return s;
}

inline uint16_t crc16(std::string_view s) {
    uint16_t crc = 0;
    for (const char c : s) {
        crc ^= static_cast<uint8_t>(c);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

}  // namespace vtest
