#include "console/archive/decoders/unarj.h"

#include <algorithm>
#include <cstdint>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/lzhblocks.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

namespace {

constexpr int shortest = 3;  // a repeat's fewest bytes

// A number of the fast method: one bits, each doubling the width of the
// number that follows and adding its range, up to `most` of them; a zero
// bit ends the run before that.
uint32_t fast_number(MsbBits& bits, int from, int most) {
    uint32_t plus = 0;
    int width = from;
    for (; width < most && bits.take(1); ++width) plus += 1u << width;
    return plus + bits.take(width);
}

bool decode_fast(MsbBits& bits, Unpacked& to, std::string& why) {
    while (!to.full()) {
        const uint32_t c = fast_number(bits, 0, 7);
        if (c == 0) {
            const uint32_t b = bits.take(8);
            if (bits.overrun()) break;
            to.put(static_cast<char>(b));
            continue;
        }
        const uint32_t distance = fast_number(bits, 9, 13);
        if (bits.overrun()) break;
        to.copy(distance + 1, std::min<std::size_t>(c - 1 + shortest, to.left()));
    }
    return to.filled(why);
}

}  // namespace

bool unarj(std::string_view packed, std::size_t size, int method, std::string& out,
           std::string& why) {
    MsbBits bits(packed);
    switch (method) {
    case 1:
    case 2:
    case 3: {
        Unpacked to(out, size);
        // A 26,624-byte window, and distances of up to 16 bits.
        return lzh_blocks(bits, to, {17, 5, 26624}, why);
    }
    case 4: {
        Unpacked to(out, size);
        return decode_fast(bits, to, why);
    }
    default:
        why = "an unknown method";
        return false;
    }
}

}  // namespace con
