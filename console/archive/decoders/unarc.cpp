#include "console/archive/decoders/unarc.h"

#include <cstdint>
#include <vector>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/lzwdictionary.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

namespace {

constexpr uint8_t run_flag = 0x90;
constexpr int first_bits = 9;
constexpr unsigned clear = 256;

// Runs undone from `in` into `to` until it is full. False when a run comes
// before any byte, or `in` ends first.
bool unrun(std::string_view in, Unpacked& to, std::string& why) {
    int last = -1;
    for (std::size_t i = 0; i < in.size() && !to.full(); ++i) {
        const uint8_t c = static_cast<uint8_t>(in[i]);
        if (c != run_flag) {
            to.put(static_cast<char>(c));
            last = c;
            continue;
        }
        if (++i == in.size()) break;
        const uint8_t n = static_cast<uint8_t>(in[i]);
        // 0x90 itself, which a run does not repeat: ARC's own unpacker
        // keeps the byte before it for that.
        if (n == 0) {
            to.put(static_cast<char>(run_flag));
            continue;
        }
        if (last < 0) {
            why = "a run before any byte";
            return false;
        }
        for (unsigned k = 1; k < n && !to.full(); ++k) to.put(static_cast<char>(last));
    }
    return to.filled(why);
}

// Codes as compress writes them: lowest bit first, in groups of as many
// bytes as the width has bits; a group is left when the width changes or
// the table is cleared.
class Codes {
public:
    Codes(std::string_view s, int most_bits) : s_(s), most_bits_(most_bits) {}
    // The next code, or -1 at the end of the stream.
    long next(unsigned free_entry) {
        if (cleared_ || offset_ >= size_ || free_entry > max_code_) {
            if (free_entry > max_code_ && !cleared_) {
                ++bits_;
                max_code_ = bits_ == most_bits_ ? (1u << most_bits_) : (1u << bits_) - 1;
            }
            if (cleared_) {
                bits_ = first_bits;
                max_code_ = (1u << bits_) - 1;
                cleared_ = false;
            }
            group_ = at_;
            const std::size_t n =
                std::min<std::size_t>(static_cast<std::size_t>(bits_), s_.size() - at_);
            at_ += n;
            // The stream's last bytes too few for a code: its end.
            if (8 * n < static_cast<std::size_t>(bits_)) return -1;
            offset_ = 0;
            size_ = 8 * n - static_cast<std::size_t>(bits_ - 1);
        }
        // A code of at most 13 bits spans three bytes, all within the group.
        const std::size_t first = group_ + offset_ / 8;
        uint32_t window = 0;
        for (std::size_t i = 0; i < 3 && first + i < s_.size(); ++i)
            window |= uint32_t(static_cast<uint8_t>(s_[first + i])) << (8 * i);
        const uint32_t code = (window >> (offset_ % 8)) & ((1u << bits_) - 1);
        offset_ += static_cast<std::size_t>(bits_);
        return code;
    }
    void clear() { cleared_ = true; }

private:
    std::string_view s_;
    int most_bits_;
    int bits_ = first_bits;
    unsigned max_code_ = (1u << first_bits) - 1;
    std::size_t at_ = 0, group_ = 0;
    std::size_t offset_ = 0, size_ = 0;  // in bits, within the group
    bool cleared_ = false;
};

// LZW of up to `most_bits` into `to`, until the stream ends or `to` is full.
bool unlzw(std::string_view s, int most_bits, Unpacked& to, std::string& why) {
    const unsigned most = 1u << most_bits;
    LzwDictionary dict(most);
    Codes codes(s, most_bits);
    unsigned free_entry = clear + 1;
    if (to.full()) return true;
    long old = codes.next(free_entry);
    if (old < 0) return true;
    if (old >= 256) {
        why = "a first code that is no byte";
        return false;
    }
    uint8_t first = static_cast<uint8_t>(old);
    to.put(static_cast<char>(first));
    for (long got; !to.full() && (got = codes.next(free_entry)) >= 0;) {
        unsigned code = static_cast<unsigned>(got);
        if (code == clear) {
            codes.clear();
            free_entry = clear;
            if ((got = codes.next(free_entry)) < 0) break;
            code = static_cast<unsigned>(got);
        }
        if (!dict.put(code, free_entry, static_cast<unsigned>(old), first, to, why)) return false;
        if (free_entry < most) {
            dict.add(free_entry, static_cast<unsigned>(old), first);
            ++free_entry;
        }
        old = code;
    }
    return true;
}

// Squeezed: a tree of up to 256 nodes at the stream's start (a count,
// then each node's two children: a node's index, or a leaf as -1 less its
// byte, 256 ending the data), then the codes, lowest bit first, into `to`.
bool unsqueeze(std::string_view s, Unpacked& to, std::string& why) {
    constexpr int end_of_data = 256;
    if (s.size() < 2) {
        why = "the stream ends early";
        return false;
    }
    const int nodes =
        static_cast<int16_t>(static_cast<uint8_t>(s[0]) | static_cast<uint8_t>(s[1]) << 8);
    if (nodes < 0 || nodes > 256 || s.size() < 2 + 4 * static_cast<std::size_t>(nodes)) {
        why = nodes < 0 || nodes > 256 ? "a tree of more than 256 nodes" : "the stream ends early";
        return false;
    }
    std::vector<int> child(2 * static_cast<std::size_t>(nodes));
    for (std::size_t i = 0; i < child.size(); ++i) {
        child[i] = static_cast<int16_t>(static_cast<uint8_t>(s[2 + 2 * i]) |
                                        static_cast<uint8_t>(s[3 + 2 * i]) << 8);
        if (child[i] >= nodes || child[i] < -(end_of_data + 1)) {
            why = "a node past the tree";
            return false;
        }
    }
    if (nodes == 0) return true;  // nothing but the end
    LsbBits bits(s.substr(2 + 4 * static_cast<std::size_t>(nodes)));
    while (!to.full()) {
        int node = 0;
        while (node >= 0) {
            node = child[2 * static_cast<std::size_t>(node) + bits.take(1)];
            if (bits.overrun()) {
                why = "the stream ends early";
                return false;
            }
        }
        const int value = -(node + 1);
        if (value == end_of_data) break;
        to.put(static_cast<char>(value));
    }
    return true;
}

}  // namespace

bool unarc(std::string_view packed, std::size_t size, int method, std::string& out,
           std::string& why) {
    if (method == 3) {
        Unpacked to(out, size);
        return unrun(packed, to, why);
    }
    if (method == 4) {
        std::string runs;
        {
            Unpacked to(runs, 2 * size + 2);
            if (!unsqueeze(packed, to, why)) return false;
        }
        Unpacked to(out, size);
        return unrun(runs, to, why);
    }
    if (method != 8 && method != 9) {
        why = "an unknown method";
        return false;
    }
    if (method == 9) {
        Unpacked to(out, size);
        if (!unlzw(packed, 13, to, why)) return false;
        return to.filled(why);
    }
    // Crunched: its first byte names the widest code, always 12.
    if (packed.empty() || packed[0] != 12) {
        why = packed.empty() ? "the stream ends early" : "a code width other than 12 bits";
        return false;
    }
    // The runs are undone after: at most two bytes for each byte made.
    std::string runs;
    {
        Unpacked to(runs, 2 * size + 2);
        if (!unlzw(packed.substr(1), 12, to, why)) return false;
    }
    Unpacked to(out, size);
    return unrun(runs, to, why);
}

}  // namespace con
