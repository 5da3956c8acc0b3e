/*
 * Reads a non-interlaced PNG into 0xRRGGBB pixels in three steps. It walks the chunks for the
 * header and palette and joins every IDAT's data. It inflates that into filtered lines whose
 * length follows from the header. It then undoes each line's filter and unpacks the samples. Size
 * and type are checked before the line buffer is allocated, so a header cannot ask for an
 * unbounded buffer.
 */
#include "console/monitor/pngdecode.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace fontgen {

namespace {

// The caller must leave four bytes from `at`.
uint32_t be32(std::string_view s, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // On a tie, a is chosen before b, and b before c.
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes each line's filter in place; `bpp` bytes a pixel (at least 1).
bool unfilter(std::vector<uint8_t>& raw, std::size_t line, std::size_t rows, std::size_t bpp) {
    // Zeroed, so the first line's "above" bytes count as 0.
    std::vector<uint8_t> prev(line - 1, 0);
    for (std::size_t y = 0; y < rows; ++y) {
        uint8_t* cur = raw.data() + y * line;
        const uint8_t type = cur[0];
        uint8_t* p = cur + 1;
        for (std::size_t x = 0; x + 1 < line; ++x) {
            // a and c are 0 for the first pixel's bytes, which have nothing to their left.
            const int a = x >= bpp ? p[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
            int add = 0;
            switch (type) {
            case 0:
                break;
            case 1:
                add = a;
                break;
            case 2:
                add = b;
                break;
            case 3:
                // Summed as int, so a + b cannot wrap before halving: 200 + 100 gives 150.
                add = (a + b) / 2;
                break;
            case 4:
                add = paeth(a, b, c);
                break;
            default:
                return false;
            }
            // The uint8_t cast wraps the sum modulo 256.
            p[x] = static_cast<uint8_t>(p[x] + add);
        }
        // Keeps this line's unfiltered bytes as the next line's "above".
        prev.assign(p, p + line - 1);
    }
    return true;
}

}  // namespace

bool decode_png(std::string_view s, RgbImage& out, std::string& why) {
    if (s.size() < 8 || s.substr(0, 8) != "\x89PNG\r\n\x1a\n") {
        why = "not a PNG";
        return false;
    }
    uint32_t width = 0, height = 0;
    int depth = 0, type = -1;
    std::vector<uint32_t> palette;
    std::string data;
    // Twelve bytes is a chunk's length, type and CRC; the CRC is skipped over, not read.
    for (std::size_t at = 8; at + 12 <= s.size();) {
        const uint32_t len = be32(s, at);
        // A chunk running past the file ends the walk, and what was gathered is judged below.
        if (len > s.size() - at - 12) break;
        const std::string_view kind = s.substr(at + 4, 4), body = s.substr(at + 8, len);
        if (kind == "IHDR" && len == 13) {
            width = be32(body, 0);
            height = be32(body, 4);
            depth = static_cast<uint8_t>(body[8]);
            type = static_cast<uint8_t>(body[9]);
            if (body[12] != 0) {
                why = "an interlaced PNG";
                return false;
            }
        } else if (kind == "PLTE") {
            // Each whole three-byte entry becomes one 0xRRGGBB colour.
            for (std::size_t i = 0; i + 3 <= len; i += 3)
                palette.push_back(be32(body, i) >> 8 & 0xFFFFFF);
        } else if (kind == "IDAT") {
            data.append(body);
        } else if (kind == "IEND") {
            break;
        }
        at += 12 + len;
    }
    // Samples a pixel for each colour type; an unknown type gives 0, which is refused below.
    const int channels = type == 0   ? 1
                         : type == 2 ? 3
                         : type == 3 ? 1
                         : type == 4 ? 2
                         : type == 6 ? 4
                                     : 0;
    // Up to the tallest picture a converter writes: 128 million pixels.
    if (!width || !height || width > 1u << 16 || height > 1u << 20 ||
        uint64_t{width} * height > uint64_t{1} << 27 || !channels || depth > 8 ||
        (channels > 1 && depth != 8) || (type == 3 && palette.empty())) {
        why = "a PNG of a kind not read here";
        return false;
    }
    // Filter byte plus packed samples: a width of 10 at 2 bits gives 20 bits, 3 bytes, so a line
    // is 4.
    const std::size_t line = 1 + (std::size_t{width} * channels * depth + 7) / 8;
    std::vector<uint8_t> raw(line * height);
    uLongf size = raw.size();
    // The data must inflate to exactly the expected size; short data means lines are missing.
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()) !=
            Z_OK ||
        size != raw.size() ||
        !unfilter(raw, line, height, std::max<std::size_t>(1, channels * depth / 8))) {
        why = "damaged image data";
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(std::size_t{width} * height, 0);
    for (std::size_t y = 0; y < height; ++y) {
        const uint8_t* p = raw.data() + y * line + 1;
        for (std::size_t x = 0; x < width; ++x) {
            uint32_t v;
            if (depth < 8) {
                const std::size_t bit = x * depth;
                // Leftmost pixel in the high bits: at depth 2, x = 5 is bit 10, byte 1, shifted
                // right 4.
                const unsigned sample = p[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1);
                v = type == 3 ? (sample < palette.size() ? palette[sample] : 0)
                              : (sample * 255 / ((1u << depth) - 1)) * 0x010101u;
            } else if (type == 3) {
                v = p[x] < palette.size() ? palette[p[x]] : 0;
            } else if (channels <= 2) {
                // Grey and grey with alpha take only the first byte, so alpha is dropped.
                v = p[x * channels] * 0x010101u;
            } else {
                const uint8_t* q = p + x * channels;
                v = uint32_t{q[0]} << 16 | uint32_t{q[1]} << 8 | q[2];
            }
            out.pixels[y * width + x] = v;
        }
    }
    return true;
}

}  // namespace fontgen
