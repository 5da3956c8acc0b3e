/*
 * Builds the bytes a PNG writer lays out: big-endian 32-bit fields, whole chunks with length and
 * CRC, and the data of the IHDR, PLTE and fcTL chunks. ihdr, plte and fctl return only a chunk's
 * data, which chunk then wraps with its type.
 */
#include "console/monitor/pngchunks.h"

#include <zlib.h>

namespace con::pngdata {

void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char (&type)[5], std::string_view data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and data but not the length, so it starts here, just after the
    // length.
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
    // Starting from 0 gives a fresh CRC over the type and data alone.
    put32(out, static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(out.size() - start))));
}

// The smallest PNG depth at least `used` allows: 1 gives 1, 3 gives 2, 15 gives 4, 16 or more
// gives 8.
int bit_depth(uint8_t used) { return used < 2 ? 1 : used < 4 ? 2 : used < 16 ? 4 : 8; }

std::string ihdr(uint32_t width, uint32_t height, int depth) {
    std::string header;
    put32(header, width);
    put32(header, height);
    // Indexed colour at `depth`, or 8 bits a sample of red, green and blue.
    header += depth == rgb_depth ? "\x08\x02" : std::string{static_cast<char>(depth), '\x03'};
    header.append(3, '\0');  // deflate, standard filters, not interlaced
    return header;
}

std::string plte(const std::array<Rgb, 256>& dac, int top) {
    std::string out;
    // `top` is inclusive, so there are top + 1 entries: 15 gives 48 bytes.
    for (int i = 0; i <= top; ++i) {
        out += static_cast<char>(dac[i].r);
        out += static_cast<char>(dac[i].g);
        out += static_cast<char>(dac[i].b);
    }
    return out;
}

std::string fctl(uint32_t seq, Rect at, int delay_num, int delay_den, bool over) {
    std::string d;
    put32(d, seq);
    put32(d, static_cast<uint32_t>(at.width));
    put32(d, static_cast<uint32_t>(at.height));
    put32(d, static_cast<uint32_t>(at.x));
    put32(d, static_cast<uint32_t>(at.y));
    // The delay's numerator and denominator each take two bytes, high byte first.
    d += static_cast<char>(delay_num >> 8);
    d += static_cast<char>(delay_num);
    d += static_cast<char>(delay_den >> 8);
    d += static_cast<char>(delay_den);
    d += '\0';  // dispose: none
    // Blend 1 is "over" and 0 is "source".
    d += over ? '\1' : '\0';
    return d;
}

}  // namespace con::pngdata
