// What the old archive formats' headers share: little-endian fields, and the
// CRC-16 that ARC, ZOO and LHA sum their files and headers with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace con::archives {

// The `n`-byte little-endian number at `at`; the caller has checked the
// bytes are there.
inline uint32_t le(std::string_view s, std::size_t at, std::size_t n) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint32_t(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

// CRC-16 with the polynomial 0xA001 (reflected), from zero: a byte at a
// time by a table of each byte's eight steps, since every entry's data is
// summed whole.
inline uint16_t crc16(std::string_view s) {
    static constexpr auto table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            uint16_t crc = static_cast<uint16_t>(b);
            for (int i = 0; i < 8; ++i)
                crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
            t[b] = crc;
        }
        return t;
    }();
    uint16_t crc = 0;
    for (const char c : s)
        crc = static_cast<uint16_t>(crc >> 8 ^ table[(crc ^ static_cast<uint8_t>(c)) & 0xFF]);
    return crc;
}

}  // namespace con::archives
