/*
 * Turns bytes into the bit streams of shrink, reduce and implode, with LsbWriter gathering bits
 * lowest first for all three. Shrink runs an LZW table in Shrinker, which writes its own control
 * codes for widening codes and pruning the table. Reduce and implode share one greedy matcher,
 * `tokens`, that splits the input into literal bytes and repeats. Reduce escapes those tokens into
 * a byte stream and codes it through per-byte follower sets. Implode builds three trees with
 * code_lengths and shannon_fano_codes, writes them with put_tree, and then writes each token
 * through them.
 */
#include "support/pkzip_encode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <queue>
#include <stdexcept>
#include <unordered_map>

namespace vtest {

// The value lands above the bits already held, and whole bytes are flushed at once. Bits of
// `value` above `n` are not masked off, so `value` must fit in `n` bits or it spoils the fields
// that follow. Because `have_` is below 8 on entry, n = 32 needs at most 39 bits of the 64-bit
// accumulator.
void LsbWriter::put(uint32_t value, int n) {
    acc_ |= uint64_t(value) << have_;
    have_ += n;
    while (have_ >= 8) {
        out_ += static_cast<char>(acc_ & 0xFF);
        acc_ >>= 8;
        have_ -= 8;
    }
}

// Sends the code one bit at a time from its top bit, so a decoder reading bit by bit meets the
// highest bit first; code 0b110 with n = 3 goes out as 1, 1, 0.
void LsbWriter::put_code(uint32_t code, int n) {
    for (int b = n - 1; b >= 0; --b) put((code >> b) & 1, 1);
}

std::string LsbWriter::finish() {
    // Pads the last partial byte with zeros. Call this once, after the last put, because it moves
    // the bytes out.
    if (have_ > 0) put(0, 8 - have_);
    return std::move(out_);
}

namespace {

// Shrink -----------------------------------------------------------------

class Shrinker {
public:
    explicit Shrinker(unsigned prune_every) : prune_every_(prune_every) {
        // Codes 0 to 255 stand for single bytes and never leave the table. Code 256 is the control
        // code and is never marked used, so new codes start at 257.
        for (int c = 0; c < 256; ++c) used_[c] = true;
        child_.reserve(codes);
    }

    std::string pack(std::string_view data) {
        // Empty input yields no bits at all, not even a code.
        if (data.empty()) return {};
        int w = static_cast<uint8_t>(data[0]);
        for (std::size_t i = 1; i < data.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(data[i]);
            // Plain LZW: the current string grows while the table already has it plus this byte.
            // The key parent * 256 + byte is unique because byte < 256 and parent < 8192.
            if (const auto x = child_.find(w * 256 + c); x != child_.end()) {
                w = x->second;
                continue;
            }
            emit(w);
            add(w, c);
            w = c;
        }
        emit(w);
        return bits_.finish();
    }

private:
    static constexpr int codes = 8192;

    void emit(int code) {
        // Each missing bit is announced with 256 then 1, written in the old width. For example,
        // code 512 at width 9 sends 256 and 1 in 9 bits and then 512 in 10 bits; 8192 codes never
        // need more than 13 bits.
        while (code >= (1 << size_)) {
            bits_.put(256, size_);
            bits_.put(1, size_);
            ++size_;
        }
        bits_.put(code, size_);
    }

    void add(int parent, uint8_t byte) {
        // An early prune waits until the last code made is the highest in
        // use and the code just written is a byte, so that it leaves no code
        // above the next one made, nor one standing on a freed code: over
        // those, decoders differ once the table is not full (unzip's does),
        // and PKZIP, pruning only a full table, never makes them.
        if (free_ == codes ||
            (prune_every_ && added_ >= prune_every_ && highest_ == last_made_ && parent < 256))
            prune();
        // Still full here only if pruning freed nothing, since every code had a child. The new
        // string is then simply not added, and packing goes on with the existing table.
        if (free_ == codes) return;
        // The parent and last byte are what prune needs to find leaves and remove their lookup
        // keys.
        parent_[free_] = static_cast<uint16_t>(parent);
        last_[free_] = byte;
        used_[free_] = true;
        child_[parent * 256 + byte] = free_;
        ++added_;
        last_made_ = free_;
        // The highest code in use, tracked for the early-prune condition in add.
        highest_ = std::max(highest_, free_);
        while (free_ < codes && used_[free_]) ++free_;
    }

    // Frees every code no code stands on. A code whose parent goes stays
    // where it is looked up (under the parent's number), as in the tree the
    // unpacker keeps.
    void prune() {
        // The control pair goes out in the current width before any code is freed, so the decoder
        // prunes at the same point in the stream; the width is not reset.
        bits_.put(256, size_);
        bits_.put(2, size_);
        std::vector<bool> has_child(codes);
        for (int c = 257; c < codes; ++c)
            if (used_[c]) has_child[parent_[c]] = true;
        for (int c = 257; c < codes; ++c) {
            if (used_[c] && !has_child[c]) {
                used_[c] = false;
                child_.erase(parent_[c] * 256 + last_[c]);
            }
        }
        // New codes refill from the lowest freed code above 256.
        free_ = 257;
        while (free_ < codes && used_[free_]) ++free_;
        added_ = 0;
        highest_ = 256;
        for (int c = 257; c < codes; ++c)
            if (used_[c]) highest_ = c;
    }

    // 0 prunes only when the table is full.
    unsigned prune_every_;
    // New codes made since the last prune.
    unsigned added_ = 0;
    LsbWriter bits_;
    // The code width in bits, from 9 up to 13.
    int size_ = 9;
    // The next code to hand out; equal to `codes` when the table is full.
    int free_ = 257;
    int last_made_ = 256, highest_ = 256;  // codes in use
    std::unordered_map<int, int> child_;   // by parent and byte
    std::array<uint16_t, codes> parent_{};
    std::array<uint8_t, codes> last_{};
    std::array<bool, codes> used_{};
};

// Repeats ----------------------------------------------------------------

struct Token {
    // A length of 0 marks a literal byte; otherwise this is a repeat of `length` bytes from
    // `distance` back.
    std::size_t length = 0;  // 0: the byte
    std::size_t distance = 0;
    uint8_t byte = 0;
};

// Greedy matching over two-byte hash chains; a run of zeros may also be
// taken from before the first byte, where the unpacker's window holds zeros.
// `usable` says whether a repeat can be coded at all.
template <typename Usable>
std::vector<Token> tokens(std::string_view data, std::size_t shortest, std::size_t longest,
                          std::size_t window, Usable usable) {
    std::vector<Token> out;
    // `head` holds the latest position of each two-byte pair, and `previous` chains back to
    // earlier ones. The two bytes make the hash, so every chain entry really starts with the same
    // pair.
    std::vector<int> head(65536, -1), previous(data.size(), -1);
    auto hash = [&](std::size_t i) {
        return (static_cast<uint8_t>(data[i]) << 8) | static_cast<uint8_t>(data[i + 1]);
    };
    auto insert = [&](std::size_t i) {
        // The last byte has no pair, so it is never put in a chain.
        if (i + 1 >= data.size()) return;
        previous[i] = head[hash(i)];
        head[hash(i)] = static_cast<int>(i);
    };
    std::size_t i = 0;
    while (i < data.size()) {
        // Passing longest = 0 makes `most` less than `shortest`, so every token is a literal; that
        // is how `repeats` false is done.
        const std::size_t most = std::min(longest, data.size() - i);
        Token best{0, 0, static_cast<uint8_t>(data[i])};
        if (most >= shortest) {
            // Only the 64 nearest candidates are tried, which bounds the time spent on long
            // chains.
            int steps = 64;
            for (int j = i + 1 < data.size() ? head[hash(i)] : -1; j >= 0 && steps-- > 0;
                 j = previous[j]) {
                const std::size_t d = i - j;
                // Chains run newest first, so once one candidate is out of the window every later
                // one is too.
                if (d > window) break;
                std::size_t n = 0;
                while (n < most && data[j + n] == data[i + n]) ++n;
                // Only a strictly longer match replaces the best, so among equal lengths the
                // nearest one wins.
                if (n >= shortest && n > best.length && usable(n, d)) best = {n, d, 0};
            }
            // A copy from `window` back starts before the data, where the unpacker's window holds
            // zeros. `n` stays within window − i so the whole source lies there: with window 512
            // and i = 10, up to 502 zeros.
            if (data[i] == 0 && i < window) {
                std::size_t n = 0;
                while (n < std::min(most, window - i) && data[i + n] == 0) ++n;
                if (n >= shortest && n > best.length && usable(n, window)) best = {n, window, 0};
            }
        }
        out.push_back(best);
        const std::size_t step = best.length ? best.length : 1;
        // Every position a repeat covers goes into the chains, so later repeats can start inside
        // it.
        for (std::size_t k = 0; k < step; ++k) insert(i + k);
        i += step;
    }
    return out;
}

// Reduce -----------------------------------------------------------------

int index_bits(std::size_t n) {
    // The fewest bits, at least 1, that hold n distinct indexes: n = 1 or 2 gives 1, n = 3 gives
    // 2, n = 32 gives 5.
    int b = 1;
    while ((std::size_t(1) << b) < n) ++b;
    return b;
}

// Huffman code lengths of at most 16 bits for every symbol, each counted
// once more than it occurs so that all get a code, as implode's trees need.
std::vector<int> code_lengths(std::vector<uint64_t> count) {
    const std::size_t n = count.size();
    for (;;) {
        using Node = std::pair<uint64_t, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
        // Room for n leaves and the n − 1 inner nodes, which are numbered from n.
        std::vector<int> parent(2 * n, -1);
        for (std::size_t s = 0; s < n; ++s) queue.push({count[s] + 1, static_cast<int>(s)});
        int next = static_cast<int>(n);
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        std::vector<int> length(n);
        int deepest = 0;
        for (std::size_t s = 0; s < n; ++s) {
            // A symbol's length is its depth, counted by walking up to the root.
            for (int p = parent[s]; p >= 0; p = parent[p]) ++length[s];
            deepest = std::max(deepest, length[s]);
        }
        if (deepest <= 16) return length;
        // Halving flattens the tree, and the +1 added when the queue is filled keeps every weight
        // above 0, so each retry still gives every symbol a code.
        for (auto& c : count) c /= 2;
    }
}

// Each symbol's code by the lengths: sorted by length, then from the last
// sorted symbol to the first, counting up in 16-bit fractions.
std::vector<uint32_t> shannon_fano_codes(const std::vector<int>& length) {
    std::vector<int> order(length.size());
    for (std::size_t s = 0; s < order.size(); ++s) order[s] = static_cast<int>(s);
    // Stable, so symbols of equal length stay in symbol order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return length[a] < length[b]; });
    std::vector<uint32_t> code(length.size());
    uint32_t value = 0, step = 0;
    int last = 0;
    for (std::size_t k = order.size(); k-- > 0;) {
        // Each code is the top `len` bits of a running 16-bit value that steps by the size of the
        // previous length's codes. For lengths {1, 2, 2}, symbols 2 and 1 get 00 and 01, and then
        // symbol 0 gets 1.
        value += step;
        const int len = length[order[k]];
        if (len != last) {
            last = len;
            step = uint32_t(1) << (16 - len);
        }
        code[order[k]] = value >> (16 - len);
    }
    return code;
}

// A tree as implode stores it: runs of one length, a byte each.
void put_tree(LsbWriter& bits, const std::vector<int>& length) {
    std::vector<uint8_t> runs;
    for (std::size_t s = 0; s < length.size();) {
        std::size_t n = 1;
        while (n < 16 && s + n < length.size() && length[s + n] == length[s]) ++n;
        // Each byte is (run − 1) << 4 | (length − 1), so lengths must lie between 1 and 16.
        // Lengths 4, 4, 4, 5 give 0x23 then 0x04, after a first byte of 1, which counts the runs
        // less one.
        runs.push_back(static_cast<uint8_t>(((n - 1) << 4) | (length[s] - 1)));
        s += n;
    }
    bits.put(static_cast<uint32_t>(runs.size() - 1), 8);
    for (uint8_t r : runs) bits.put(r, 8);
}

}  // namespace

std::string shrink(std::string_view data, unsigned prune_every) {
    // The Shrinker's three tables take about 32 KB, so it lives on the heap, and each call starts
    // from a fresh table.
    auto packer = std::make_unique<Shrinker>(prune_every);
    return packer->pack(data);
}

std::string reduce(std::string_view data, int factor, bool repeats) {
    // Factor 1 leaves 7 low bits for the length (mask 0x7F) and a 512-byte window; factor 4 leaves
    // 4 bits (0x0F) and 4096 bytes. The longest repeat is mask + 255 + 3, which is 273 for factor
    // 4.
    const unsigned mask = 0xFFu >> factor;
    const std::size_t window = std::size_t(256) << factor;
    // A repeat of three within 256 bytes would make its length byte 0, the
    // escaped 144 itself: those go as bytes.
    const auto usable = [](std::size_t n, std::size_t d) { return n > 3 || d > 256; };
    const std::vector<Token> ts =
        repeats ? tokens(data, 3, mask + 255 + 3, window, usable) : tokens(data, 3, 0, 0, usable);

    std::vector<uint8_t> stream;
    for (const Token& t : ts) {
        if (t.length == 0) {
            stream.push_back(t.byte);
            // A literal 144 is doubled as 144, 0, so it is not read as the escape.
            if (t.byte == 144) stream.push_back(0);
            continue;
        }
        const std::size_t len = t.length - 3, d = t.distance - 1;
        stream.push_back(144);
        // The length's low bits share a byte with the distance's high bits in its top `factor`
        // bits. With factor 2, length 10 and distance 300: len 7, d 299 = 0x12B, byte 7 | 1 << 6 =
        // 0x47, then 0x2B.
        stream.push_back(
            static_cast<uint8_t>(std::min<std::size_t>(len, mask) | ((d >> 8) << (8 - factor))));
        // A length that fills the mask carries the rest in an extra byte.
        if (len >= mask) stream.push_back(static_cast<uint8_t>(len - mask));
        stream.push_back(static_cast<uint8_t>(d & 0xFF));
    }

    // Each byte's likeliest followers, at most 32, the likeliest first.
    std::vector<std::array<uint64_t, 256>> seen(256);
    uint8_t last = 0;
    // Pairs are counted from a first predecessor of 0, the same start the coding loop below uses.
    for (uint8_t c : stream) ++seen[last][c], last = c;
    std::vector<std::vector<uint8_t>> followers(256);
    std::vector<std::array<int, 256>> index(256);
    for (int b = 0; b < 256; ++b) {
        std::vector<int> order;
        for (int c = 0; c < 256; ++c)
            if (seen[b][c]) order.push_back(c);
        // Most frequent first, with ties in byte order.
        std::stable_sort(order.begin(), order.end(),
                         [&](int x, int y) { return seen[b][x] > seen[b][y]; });
        if (order.size() > 32) order.resize(32);
        index[b].fill(-1);
        for (std::size_t k = 0; k < order.size(); ++k) {
            followers[b].push_back(static_cast<uint8_t>(order[k]));
            index[b][order[k]] = static_cast<int>(k);
        }
    }

    LsbWriter bits;
    // The sets go from byte 255 down to 0, each as a 6-bit count followed by its bytes.
    for (int b = 255; b >= 0; --b) {
        bits.put(static_cast<uint32_t>(followers[b].size()), 6);
        for (uint8_t c : followers[b]) bits.put(c, 8);
    }
    last = 0;
    for (uint8_t c : stream) {
        const std::size_t n = followers[last].size();
        // A byte whose predecessor has no followers goes as 8 plain bits. Otherwise a 0 flag and
        // its index follow, in 3 bits for a set of 5, or a 1 flag and the byte.
        if (n == 0) {
            bits.put(c, 8);
        } else if (index[last][c] >= 0) {
            bits.put(0, 1);
            bits.put(static_cast<uint32_t>(index[last][c]), index_bits(n));
        } else {
            bits.put(1, 1);
            bits.put(c, 8);
        }
        last = c;
    }
    return bits.finish();
}

std::string implode(std::string_view data, uint16_t flags, bool repeats) {
    // Flag 4 adds a byte tree and raises the shortest repeat to 3. Flag 2 puts 7 raw low bits in
    // each distance, for a window of 64 << 7 = 8192 bytes instead of 4096.
    const bool byte_tree = flags & 4;
    const int low_bits = (flags & 2) ? 7 : 6;
    const std::size_t shortest = byte_tree ? 3 : 2, window = std::size_t(64) << low_bits;
    const auto any = [](std::size_t, std::size_t) { return true; };
    const std::vector<Token> ts = repeats ? tokens(data, shortest, shortest + 63 + 255, window, any)
                                          : tokens(data, shortest, 0, 0, any);

    std::vector<uint64_t> byte_count(256), length_count(64), distance_count(64);
    for (const Token& t : ts) {
        if (t.length == 0) {
            ++byte_count[t.byte];
        } else {
            ++length_count[std::min<std::size_t>(t.length - shortest, 63)];
            // Distance − 1 splits into raw low bits and a 6-bit high part coded by the tree, which
            // stays below 64 because every distance is within the window.
            ++distance_count[(t.distance - 1) >> low_bits];
        }
    }
    // Every symbol gets a length, even ones never used, so the trees always cover all 256 or 64
    // symbols.
    const std::vector<int> byte_len = code_lengths(byte_count),
                           length_len = code_lengths(length_count),
                           distance_len = code_lengths(distance_count);
    const std::vector<uint32_t> byte_code = shannon_fano_codes(byte_len),
                                length_code = shannon_fano_codes(length_len),
                                distance_code = shannon_fano_codes(distance_len);

    LsbWriter bits;
    if (byte_tree) put_tree(bits, byte_len);
    put_tree(bits, length_len);
    put_tree(bits, distance_len);
    for (const Token& t : ts) {
        if (t.length == 0) {
            bits.put(1, 1);
            if (byte_tree)
                bits.put_code(byte_code[t.byte], byte_len[t.byte]);
            else
                bits.put(t.byte, 8);
            continue;
        }
        bits.put(0, 1);
        // Flags 6, distance 1000, length 70: d = 999 gives low bits 103 and high part 7; len 67
        // gives symbol 63 plus an extra byte of 4.
        const std::size_t d = t.distance - 1, high = d >> low_bits;
        bits.put(static_cast<uint32_t>(d & ((1u << low_bits) - 1)), low_bits);
        bits.put_code(distance_code[high], distance_len[high]);
        const std::size_t len = t.length - shortest, symbol = std::min<std::size_t>(len, 63);
        bits.put_code(length_code[symbol], length_len[symbol]);
        if (symbol == 63) bits.put(static_cast<uint32_t>(len - 63), 8);
    }
    return bits.finish();
}

}  // namespace vtest
