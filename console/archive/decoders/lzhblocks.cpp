#include "console/archive/decoders/lzhblocks.h"

#include <algorithm>
#include <cstdint>

#include "console/archive/decoders/huffman.h"

namespace con {

namespace {

constexpr int shortest = 3;             // a repeat's fewest bytes
constexpr int symbols = 256 + 256 - 2;  // bytes, then lengths 3 to 256
constexpr int length_codes = 19;        // the codes the symbols' lengths are coded by

// One block's three codes, read from its head.
class Block {
public:
    explicit Block(const LzhShape& shape) : shape_(shape) {}
    bool read(MsbBits& bits, std::string& why) {
        if (!read_lengths(bits, length_codes, 5, 3, lengths_) || !read_symbols(bits) ||
            !read_lengths(bits, shape_.distance_codes, shape_.count_bits, -1, distances_)) {
            why = bits.overrun() ? "the stream ends early" : "a malformed code table";
            return false;
        }
        return true;
    }
    int symbol(MsbBits& bits) const { return symbols_.read(bits); }
    // A repeat's distance less one, or -1 for an unused code.
    int distance(MsbBits& bits) const {
        const int width = distances_.read(bits);
        if (width <= 1) return width;
        return static_cast<int>((1u << (width - 1)) + bits.take(width - 1));
    }

private:
    // The lengths of the code for `n` symbols, each a 3-bit number or, from
    // 7, a run of one bits adding to it; after the `gap`th, a 2-bit count of
    // lengths that are 0. A count of 0 stands for one symbol, all codes.
    static bool read_lengths(MsbBits& bits, int n, int count_bits, int gap, Huffman& code) {
        const int count = static_cast<int>(bits.take(count_bits));
        if (count == 0) {
            const int only = static_cast<int>(bits.take(count_bits));
            if (only >= n) return false;
            code.only(only);
            return !bits.overrun();
        }
        uint8_t len[32] = {};
        if (count > n || n > 32) return false;
        for (int i = 0; i < count;) {
            int c = static_cast<int>(bits.take(3));
            if (c == 7)
                while (bits.take(1))
                    if (++c > Huffman::longest) return false;
            len[i++] = static_cast<uint8_t>(c);
            if (i == gap)
                for (int zeros = static_cast<int>(bits.take(2)); zeros > 0; --zeros) {
                    if (i == count) return false;
                    len[i++] = 0;
                }
        }
        return !bits.overrun() && code.build(len, n);
    }

    // The lengths of the symbols' code, coded by the code just read: 0 one
    // unused symbol, 1 a run of 3 to 18, 2 a run of 20 to 531, and the rest
    // a length of two less.
    bool read_symbols(MsbBits& bits) {
        const int count = static_cast<int>(bits.take(9));
        if (count == 0) {
            const int only = static_cast<int>(bits.take(9));
            if (only >= symbols) return false;
            symbols_.only(only);
            return !bits.overrun();
        }
        if (count > symbols) return false;
        uint8_t len[symbols] = {};
        for (int i = 0; i < count;) {
            const int c = lengths_.read(bits);
            if (c < 0) return false;
            if (c <= 2) {
                int run = c == 0   ? 1
                          : c == 1 ? static_cast<int>(bits.take(4)) + 3
                                   : static_cast<int>(bits.take(9)) + 20;
                if (i + run > count) return false;
                i += run;
            } else {
                len[i++] = static_cast<uint8_t>(c - 2);
            }
            if (bits.overrun()) return false;
        }
        return symbols_.build(len, symbols);
    }

    LzhShape shape_;
    Huffman lengths_, symbols_, distances_;
};

}  // namespace

bool lzh_blocks(MsbBits& bits, Unpacked& to, const LzhShape& shape, std::string& why) {
    Block block(shape);
    unsigned left = 0;  // symbols left in the block
    while (!to.full()) {
        if (left == 0) {
            left = bits.take(16);
            if (left == 0) {
                why = bits.overrun() ? "the stream ends early" : "an empty block";
                return false;
            }
            if (!block.read(bits, why)) return false;
        }
        --left;
        const int c = block.symbol(bits);
        if (c < 0) {
            why = "an unused code";
            return false;
        }
        if (c < 256) {
            if (bits.overrun()) break;
            to.put(static_cast<char>(c));
            continue;
        }
        const int distance = block.distance(bits);
        if (distance < 0) {
            why = "an unused code";
            return false;
        }
        if (bits.overrun()) break;
        if (static_cast<std::size_t>(distance) >= shape.window) {
            why = "a repeat reaching past the window";
            return false;
        }
        to.copy(static_cast<std::size_t>(distance) + 1,
                std::min<std::size_t>(static_cast<std::size_t>(c - 256 + shortest), to.left()));
    }
    return to.filled(why);
}

}  // namespace con
