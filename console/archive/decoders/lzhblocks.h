// LZ77 coded in blocks by Huffman codes of their own, as LHA's -lh5- to
// -lh7- and ARJ's methods 1 to 3 pack: each block's head gives the codes
// for bytes and repeat lengths (3 to 256) and for the distances' bit counts,
// the lengths of those codes coded in turn. The formats differ only in how
// far a repeat reaches, and so in how many bit counts there are.
#pragma once

#include <cstddef>
#include <string>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

struct LzhShape {
    int distance_codes;  // the bit counts a distance may have, 0 up
    int count_bits;      // the bits that say how many of them are coded
    std::size_t window;  // the farthest a repeat reaches
};

// The stream `bits` unpacked into `to` until it is full. False, with `why`
// in a few words, when the stream is malformed or ends first.
bool lzh_blocks(MsbBits& bits, Unpacked& to, const LzhShape& shape, std::string& why);

}  // namespace con
