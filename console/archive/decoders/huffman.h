// A Huffman code given by its lengths, as ARJ and LHA store their trees:
// codes handed out shortest first, counting up, and within one length in the
// symbols' order. Short codes are found by one look-up, the rest by walking
// the lengths. A code the lengths leave unused is a fault found when it is
// read; lengths that give out more codes than there are are refused at once.
#pragma once

#include <cstdint>
#include <vector>

#include "console/archive/decoders/bitreader.h"

namespace con {

class Huffman {
public:
    static constexpr int longest = 16;  // a code's most bits

    // The code of `n` symbols whose lengths (0: unused, up to `longest`)
    // are given; false when they do not make a code.
    bool build(const uint8_t* lengths, int n);
    // The same code for every read: `symbol` alone, taking no bits.
    void only(int symbol);

    // The next symbol, or -1 for a code the lengths leave unused.
    int read(MsbBits& bits) const;

private:
    static constexpr int quick_bits = 10;
    int single_ = -1;               // the one symbol, when only one
    int count_[longest + 1] = {};   // codes of each length
    std::vector<uint16_t> sorted_;  // symbols by length, then value
    std::vector<uint16_t> quick_;   // by the next quick_bits bits: symbol << 5 | length, 0 unused
};

}  // namespace con
