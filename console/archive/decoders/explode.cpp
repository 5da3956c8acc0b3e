#include "console/archive/decoders/explode.h"

#include <algorithm>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

namespace {

constexpr int longest = 16;    // a code's most bits
constexpr int quick_bits = 9;  // codes this short are found by one look-up

// A Shannon-Fano tree. The codes are given out from the longest length to
// the shortest, counting up from zero as 16-bit fractions; within one
// length the symbol stored later gets the lower code. The stream holds each
// code's highest bit first.
class Tree {
public:
    // Reads the tree of `symbols` codes; false with `why` when it is malformed.
    bool read(LsbBits& bits, int symbols, std::string& why) {
        uint8_t length[256];
        const int runs = static_cast<int>(bits.take(8)) + 1;
        int n = 0;
        for (int r = 0; r < runs; ++r) {
            const uint32_t run = bits.take(8);
            const int len = static_cast<int>(run & 15) + 1, times = static_cast<int>(run >> 4) + 1;
            if (n + times > symbols) {
                why = "a tree of more codes than symbols";
                return false;
            }
            std::fill_n(length + n, times, static_cast<uint8_t>(len));
            n += times;
        }
        if (bits.overrun()) {
            why = "the stream ends early";
            return false;
        }
        if (n < symbols) {
            why = "a tree of fewer codes than symbols";
            return false;
        }
        // The symbols by length, in their order within one length.
        int count[longest + 1] = {};
        for (int s = 0; s < symbols; ++s) ++count[length[s]];
        int start[longest + 2] = {};
        for (int len = 1; len <= longest; ++len) start[len + 1] = start[len] + count[len];
        int at[longest + 1];
        std::copy(start, start + longest + 1, at);
        for (int s = 0; s < symbols; ++s) sorted_[at[length[s]]++] = static_cast<uint8_t>(s);

        // From the longest length up: each length's codes take the next
        // stretch of the 16-bit range, and must start on a whole code of
        // theirs, or a shorter code would be the start of a longer one.
        uint32_t code = 0;
        for (int len = longest; len >= 1; --len) {
            count_[len] = count[len];
            end_[len] = start[len + 1];
            if (count[len] == 0) continue;
            const uint32_t span = uint32_t(1) << (longest - len);
            if (code % span != 0 || code + count[len] * span > (uint32_t(1) << longest)) {
                why = "a tree whose codes overlap";
                return false;
            }
            lowest_[len] = code / span;
            code += count[len] * span;
        }

        // The quick table: every 9 bits that start with a short code.
        std::fill(std::begin(quick_), std::end(quick_), Entry{});
        for (int len = 1; len <= quick_bits; ++len) {
            for (int k = 0; k < count[len]; ++k) {
                const uint32_t c = lowest_[len] + k;
                uint32_t reversed = 0;
                for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1) << (len - 1 - b);
                const Entry e{sorted_[end_[len] - 1 - k], static_cast<uint8_t>(len)};
                for (uint32_t i = reversed; i < (1u << quick_bits); i += 1u << len) quick_[i] = e;
            }
        }
        return true;
    }

    // The next symbol; -1 for bits that are no code of the tree.
    int decode(LsbBits& bits) const {
        const uint32_t ahead = bits.peek(longest);
        const Entry e = quick_[ahead & ((1u << quick_bits) - 1)];
        if (e.bits) {
            bits.skip(e.bits);
            return e.symbol;
        }
        uint32_t c = 0;
        for (int len = 1; len <= longest; ++len) {
            c = (c << 1) | ((ahead >> (len - 1)) & 1);
            if (c - lowest_[len] < static_cast<uint32_t>(count_[len])) {
                bits.skip(len);
                return sorted_[end_[len] - 1 - (c - lowest_[len])];
            }
        }
        return -1;
    }

private:
    struct Entry {
        uint8_t symbol = 0;
        uint8_t bits = 0;  // 0: no code this short starts here
    };
    Entry quick_[1 << quick_bits];
    uint8_t sorted_[256];
    uint32_t lowest_[longest + 1] = {};  // each length's lowest code
    int count_[longest + 1] = {};
    int end_[longest + 1] = {};  // one past each length's last symbol in `sorted_`
};

}  // namespace

bool explode(std::string_view packed, std::size_t size, uint16_t flags, std::string& out,
             std::string& why) {
    const bool big_window = flags & 2, byte_tree = flags & 4;
    LsbBits bits(packed);
    Tree bytes, lengths, distances;
    if ((byte_tree && !bytes.read(bits, 256, why)) || !lengths.read(bits, 64, why) ||
        !distances.read(bits, 64, why))
        return false;

    Unpacked to(out, size);
    const int low_bits = big_window ? 7 : 6;
    const unsigned shortest = byte_tree ? 3 : 2;
    while (!to.full()) {
        if (bits.take(1)) {
            const int b = byte_tree ? bytes.decode(bits) : static_cast<int>(bits.take(8));
            if (b < 0 || bits.overrun()) break;
            to.put(static_cast<char>(b));
            continue;
        }
        const uint32_t low = bits.take(low_bits);
        const int high = distances.decode(bits);
        const int length_code = high < 0 ? -1 : lengths.decode(bits);
        if (length_code < 0 || bits.overrun()) break;
        unsigned length = static_cast<unsigned>(length_code) + shortest;
        if (length_code == 63) length += bits.take(8);
        if (bits.overrun()) break;
        const std::size_t distance = ((static_cast<std::size_t>(high) << low_bits) | low) + 1;
        to.copy(distance, std::min<std::size_t>(length, to.left()));
    }
    if (!to.full()) {
        why = bits.overrun() ? "the stream ends early" : "a code that is in no tree";
        return false;
    }
    return true;
}

}  // namespace con
