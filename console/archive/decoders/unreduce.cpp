#include "console/archive/decoders/unreduce.h"

#include <algorithm>
#include <cstdint>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

namespace {

constexpr uint8_t escape = 144;

// The bits of an index into a follower set of n bytes: at least one.
constexpr int index_bits(int n) {
    int b = 1;
    while ((1 << b) < n) ++b;
    return b;
}

}  // namespace

bool unreduce(std::string_view packed, std::size_t size, int factor, std::string& out,
              std::string& why) {
    if (factor < 1 || factor > 4) {
        why = "an unknown reduction factor";
        return false;
    }
    LsbBits bits(packed);
    // The follower sets, stored for the byte 255 down to 0.
    uint8_t followers[256][32];
    int count[256];
    for (int b = 255; b >= 0; --b) {
        count[b] = static_cast<int>(bits.take(6));
        if (count[b] > 32) {
            why = "a follower set of more than 32 bytes";
            return false;
        }
        for (int i = 0; i < count[b]; ++i) followers[b][i] = static_cast<uint8_t>(bits.take(8));
    }
    if (bits.overrun()) {
        why = "the stream ends early";
        return false;
    }

    Unpacked to(out, size);
    const int length_mask = 0xFF >> factor;
    // Where a byte falls: 0 plain, 1 after the escape, 2 a length's second
    // byte, 3 a distance's low byte.
    int state = 0;
    unsigned length = 0, distance_high = 0;
    uint8_t last = 0;  // the set of the first byte is the one of 0
    while (!to.full()) {
        uint8_t c;
        const int n = count[last];
        if (n == 0 || bits.take(1)) {
            c = static_cast<uint8_t>(bits.take(8));
        } else {
            const uint32_t i = bits.take(index_bits(n));
            if (i >= static_cast<uint32_t>(n)) {
                if (bits.overrun()) break;
                why = "an index past its follower set";
                return false;
            }
            c = followers[last][i];
        }
        if (bits.overrun()) break;
        last = c;
        switch (state) {
        case 0:
            if (c == escape)
                state = 1;
            else
                to.put(static_cast<char>(c));
            break;
        case 1:
            if (c == 0) {
                to.put(static_cast<char>(escape));
                state = 0;
            } else {
                length = c & length_mask;
                distance_high = c >> (8 - factor);
                state = length == static_cast<unsigned>(length_mask) ? 2 : 3;
            }
            break;
        case 2:
            length += c;
            state = 3;
            break;
        default: {
            const std::size_t distance = distance_high * 256 + c + 1;
            to.copy(distance, std::min<std::size_t>(length + 3, to.left()));
            state = 0;
        }
        }
    }
    return to.filled(why);
}

}  // namespace con
