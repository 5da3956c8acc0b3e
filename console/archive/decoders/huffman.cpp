/*
 * Canonical Huffman decoding for streams read highest bit first: build checks the lengths, orders
 * the symbols by length and then by value, and fills a look-up table for short codes; read decodes
 * one symbol through that table or walks longer codes bit by bit. A call to only makes read return
 * that symbol while taking no bits, until the next build.
 */
#include "console/archive/decoders/huffman.h"

namespace con {

void Huffman::only(int symbol) { single_ = symbol; }

bool Huffman::build(const uint8_t* lengths, int n) {
    single_ = -1;
    for (int& c : count_) c = 0;
    int used = 0;
    for (int s = 0; s < n; ++s) {
        if (lengths[s] > longest) return false;
        if (lengths[s]) {
            ++count_[lengths[s]];
            ++used;
        }
    }
    if (used == 0) return false;
    // No length may hold more codes than are left for it.
    int left = 1;
    for (int len = 1; len <= longest; ++len) {
        // Example: lengths 1,2,2 give left 2-1=1, then 2-2=0, a full code; a negative left means
        // the lengths are oversubscribed.
        left = 2 * left - count_[len];
        if (left < 0) return false;
    }
    int start[longest + 2] = {};
    for (int len = 1; len <= longest; ++len) start[len + 1] = start[len] + count_[len];
    sorted_.assign(static_cast<std::size_t>(used), 0);
    for (int s = 0; s < n; ++s)
        if (lengths[s])
            sorted_[static_cast<std::size_t>(start[lengths[s]]++)] = static_cast<uint16_t>(s);

    quick_.assign(std::size_t{1} << quick_bits, 0);
    uint32_t code = 0;
    std::size_t at = 0;
    for (int len = 1; len <= quick_bits; ++len) {
        for (int i = 0; i < count_[len]; ++i, ++code, ++at) {
            const uint32_t first = code << (quick_bits - len);
            // The length in the low five bits is at least one, so a zero entry marks bits that
            // begin no code this short.
            const uint16_t entry = static_cast<uint16_t>(sorted_[at] << 5 | len);
            for (uint32_t k = 0; k < (1u << (quick_bits - len)); ++k) quick_[first + k] = entry;
        }
        code <<= 1;
    }
    return true;
}

int Huffman::read(MsbBits& bits) const {
    if (single_ >= 0) return single_;
    const uint16_t q = quick_[bits.peek(quick_bits)];
    if (q) {
        bits.skip(q & 31);
        return q >> 5;
    }
    // Longer than the look-up: walk the lengths a bit at a time.
    uint32_t code = 0;
    int first = 0, index = 0;
    for (int len = 1; len <= longest; ++len) {
        code |= bits.take(1);
        const int count = count_[len];
        if (static_cast<int>(code) - first < count) {
            return sorted_[static_cast<std::size_t>(index + static_cast<int>(code) - first)];
        }
        index += count;
        // The next length's first code follows this length's codes, one bit longer.
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

}  // namespace con
