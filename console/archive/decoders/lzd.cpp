/*
 * Decodes an LZD stream by reading codes of a growing width from one lowest-bit-first stream and
 * handing each to the shared LzwDictionary, which writes its bytes into `to`; each code then
 * defines the next free code as the code before plus this one's first byte. A clear code resets
 * the width and the free code, and the code after it must be a plain byte.
 */
#include "console/archive/decoders/lzd.h"

#include <cstdint>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/lzwdictionary.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

namespace {

constexpr unsigned clear = 256, end = 257, first_free = 258;
constexpr int most_bits = 13;
constexpr unsigned table_size = 1u << most_bits;

}  // namespace

bool unlzd(std::string_view packed, std::size_t size, std::string& out, std::string& why) {
    LsbBits bits(packed);
    Unpacked to(out, size);
    LzwDictionary dict(table_size);
    int width = 9;
    unsigned max_code = 512, free_code = first_free;
    unsigned old = 0;
    uint8_t first = 0;
    bool fresh = true;  // the next code starts the table afresh
    while (!to.full()) {
        const unsigned code = bits.take(width);
        // Past the end the reader yields zeros, which would decode as byte 0, so this check comes
        // before the code is used.
        if (bits.overrun()) break;
        if (code == end) break;
        if (code == clear) {
            width = 9;
            max_code = 512;
            free_code = first_free;
            fresh = true;
            continue;
        }
        if (fresh) {
            if (code > 255) {
                why = "a first code that is no byte";
                return false;
            }
            old = code;
            first = static_cast<uint8_t>(code);
            to.put(static_cast<char>(first));
            fresh = false;
            continue;
        }
        if (!dict.put(code, free_code, old, first, to, why)) return false;
        // Once all 8192 codes are defined the table stays as it is, and codes are still read 13
        // bits wide.
        if (free_code < table_size) {
            dict.add(free_code, old, first);
            ++free_code;
            // For example, defining code 511 makes `free_code` 512, so the width becomes 10 and
            // `max_code` 1024.
            if (free_code >= max_code && width < most_bits) {
                ++width;
                max_code <<= 1;
            }
        }
        old = code;
    }
    return to.filled(why);
}

}  // namespace con
