#include "console/archive/decoders/lzd.h"

#include <cstdint>
#include <vector>

#include "console/archive/decoders/lsbbits.h"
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
    std::vector<uint16_t> prefix(table_size);
    std::vector<uint8_t> suffix(table_size);
    std::vector<uint8_t> stack;
    int width = 9;
    unsigned max_code = 512, free_code = first_free;
    unsigned old = 0;
    uint8_t first = 0;
    bool fresh = true;  // the next code starts the table afresh
    while (!to.full()) {
        unsigned code = bits.take(width);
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
        const unsigned in = code;
        stack.clear();
        if (code >= free_code) {
            if (code > free_code) {
                why = "a code not yet defined";
                return false;
            }
            stack.push_back(first);
            code = old;
        }
        while (code > 255) {
            if (stack.size() > table_size) {
                why = "a code that goes round in a circle";
                return false;
            }
            stack.push_back(suffix[code]);
            code = prefix[code];
        }
        first = static_cast<uint8_t>(code);
        stack.push_back(first);
        for (auto it = stack.rbegin(); it != stack.rend() && !to.full(); ++it)
            to.put(static_cast<char>(*it));
        if (free_code < table_size) {
            suffix[free_code] = first;
            prefix[free_code] = static_cast<uint16_t>(old);
            ++free_code;
            if (free_code >= max_code && width < most_bits) {
                ++width;
                max_code <<= 1;
            }
        }
        old = in;
    }
    if (!to.full()) {
        why = "the stream ends early";
        return false;
    }
    return true;
}

}  // namespace con
