#include "support/lh5_encode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "support/lz77.h"
#include "support/msbwriter.h"

namespace vtest {

namespace {

constexpr int symbols = 510;      // bytes, then repeat lengths 3 to 256
constexpr int length_codes = 19;  // the codes the symbols' lengths are coded by
// -lh5-'s distance code: a distance's bit count, 0 to 13, their number
// written in 4 bits.
constexpr int distance_codes = 14;
constexpr int distance_count_bits = 4;
constexpr std::size_t longest_repeat = 256;
constexpr int longest_code = 16;

// The lengths of a Huffman code for `counts`, none over `longest_code`:
// built from the counts, and where a code comes out too long, built again
// from counts halved, which flattens the tree. 0 for an unused symbol.
std::vector<uint8_t> code_lengths(std::vector<uint32_t> counts) {
    const std::size_t n = counts.size();
    for (;;) {
        // Nodes: the symbols, then each merge; a node's parent, to count depths.
        std::vector<int> parent(2 * n, -1);
        using Node = std::pair<uint64_t, int>;  // weight, node
        std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
        for (std::size_t s = 0; s < n; ++s)
            if (counts[s]) queue.push({counts[s], static_cast<int>(s)});
        int next = static_cast<int>(n);
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[static_cast<std::size_t>(a.second)] =
                parent[static_cast<std::size_t>(b.second)] = next;
            queue.push({a.first + b.first, next++});
        }
        std::vector<uint8_t> lengths(n, 0);
        int deepest = 0;
        for (std::size_t s = 0; s < n; ++s) {
            if (!counts[s]) continue;
            int depth = 0;
            for (int k = parent[s]; k >= 0; k = parent[static_cast<std::size_t>(k)]) ++depth;
            lengths[s] = static_cast<uint8_t>(depth);
            deepest = std::max(deepest, depth);
        }
        if (deepest <= longest_code) return lengths;
        for (uint32_t& c : counts)
            if (c) c = (c + 1) / 2;
    }
}

// The codes of the lengths: shortest first, counting up, and within one
// length in the symbols' order, as the decoder hands them out.
std::vector<uint32_t> codes_of(const std::vector<uint8_t>& lengths) {
    uint32_t count[longest_code + 2] = {}, next[longest_code + 2] = {};
    for (const uint8_t l : lengths)
        if (l) ++count[l];
    for (int l = 1; l <= longest_code; ++l) next[l + 1] = (next[l] + count[l]) << 1;
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// One of a block's codes: the symbols' lengths and codes, or the one symbol
// every read gives when only one (or none) is used.
struct Code {
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> codes;
    int only = -1;

    explicit Code(const std::vector<uint32_t>& counts) {
        const auto used = std::count_if(counts.begin(), counts.end(), [](uint32_t c) { return c; });
        if (used <= 1) {
            const auto it =
                std::find_if(counts.begin(), counts.end(), [](uint32_t c) { return c; });
            only = it == counts.end() ? 0 : static_cast<int>(it - counts.begin());
            return;
        }
        lengths = code_lengths(counts);
        codes = codes_of(lengths);
    }
    void put(MsbWriter& w, int symbol) const {
        if (only < 0)
            w.put(codes[static_cast<std::size_t>(symbol)],
                  lengths[static_cast<std::size_t>(symbol)]);
    }
    // How many lengths are written: up to the last used symbol.
    int written() const {
        int n = static_cast<int>(lengths.size());
        while (n > 0 && lengths[static_cast<std::size_t>(n) - 1] == 0) --n;
        return n;
    }
};

// A small code's lengths, as the length code and the distance code are
// written: their count, then each as three bits or, from 7, as 7 and a run
// of one bits ended by a zero; after the `gap`th, two bits counting the
// zero lengths that follow (up to three).
void put_small(MsbWriter& w, const Code& code, int count_bits, int gap) {
    if (code.only >= 0) {
        w.put(0, count_bits);
        w.put(static_cast<uint32_t>(code.only), count_bits);
        return;
    }
    const int n = code.written();
    w.put(static_cast<uint32_t>(n), count_bits);
    for (int i = 0; i < n;) {
        const int l = code.lengths[static_cast<std::size_t>(i++)];
        if (l < 7) {
            w.put(static_cast<uint32_t>(l), 3);
        } else {
            w.put(7, 3);
            for (int k = 7; k < l; ++k) w.put(1, 1);
            w.put(0, 1);
        }
        if (i == gap) {
            int zeros = 0;
            while (zeros < 3 && i + zeros < n &&
                   code.lengths[static_cast<std::size_t>(i + zeros)] == 0)
                ++zeros;
            w.put(static_cast<uint32_t>(zeros), 2);
            i += zeros;
        }
    }
}

// One symbol of the block: a byte, or a repeat's length and distance.
struct Symbol {
    int c;                  // 0 to 509
    uint32_t distance = 0;  // less one
};

int width_of(uint32_t v) { return v == 0 ? 0 : std::bit_width(v); }

void put_block(MsbWriter& w, const std::vector<Symbol>& block, int p_codes = distance_codes,
               int p_count_bits = distance_count_bits) {
    std::vector<uint32_t> c_counts(symbols, 0), p_counts(static_cast<std::size_t>(p_codes), 0);
    for (const Symbol& s : block) {
        ++c_counts[static_cast<std::size_t>(s.c)];
        if (s.c >= 256) ++p_counts[static_cast<std::size_t>(width_of(s.distance))];
    }
    const Code c_code(c_counts), p_code(p_counts);

    // The symbols' lengths as the length code's symbols: 0 one zero, 1 a
    // run of 3 to 18 zeros, 2 a run of 20 to 531, else a length of two less.
    std::vector<std::pair<int, uint32_t>> coded;  // symbol, the run's extra bits
    const int n = c_code.written();
    for (int i = 0; i < n;) {
        if (c_code.lengths[static_cast<std::size_t>(i)] != 0) {
            coded.push_back({c_code.lengths[static_cast<std::size_t>(i++)] + 2, 0});
            continue;
        }
        int run = 0;
        while (c_code.lengths[static_cast<std::size_t>(i + run)] == 0) ++run;
        i += run;
        while (run > 0) {
            if (run <= 2 || run == 19) {
                coded.push_back({0, 0});
                --run;
            } else if (run <= 18) {
                coded.push_back({1, static_cast<uint32_t>(run - 3)});
                run = 0;
            } else {
                const int part = std::min(run, 531);
                coded.push_back({2, static_cast<uint32_t>(part - 20)});
                run -= part;
            }
        }
    }
    std::vector<uint32_t> t_counts(length_codes, 0);
    for (const auto& [t, extra] : coded) ++t_counts[static_cast<std::size_t>(t)];
    const Code t_code(t_counts);

    w.put(static_cast<uint32_t>(block.size()), 16);
    // With one symbol in the block, the length code is never read: none is
    // used, and it is written as symbol 0 alone.
    put_small(w, t_code, 5, 3);
    if (c_code.only >= 0) {
        w.put(0, 9);
        w.put(static_cast<uint32_t>(c_code.only), 9);
    } else {
        w.put(static_cast<uint32_t>(n), 9);
        for (const auto& [t, extra] : coded) {
            t_code.put(w, t);
            if (t == 1) w.put(extra, 4);
            if (t == 2) w.put(extra, 9);
        }
    }
    put_small(w, p_code, p_count_bits, -1);

    for (const Symbol& s : block) {
        c_code.put(w, s.c);
        if (s.c < 256) continue;
        const int width = width_of(s.distance);
        p_code.put(w, width);
        if (width > 1) w.put(s.distance - (1u << (width - 1)), width - 1);
    }
}

// The symbols of `data`: greedy repeats found by the last place each three
// bytes were seen.
std::vector<Symbol> symbols_of(std::string_view data, std::size_t window) {
    std::vector<Symbol> out;
    std::size_t i = 0;
    for (const Repeat& r : greedy_repeats(data, window, longest_repeat)) {
        if (r.length)
            out.push_back(
                {static_cast<int>(256 + r.length - 3), static_cast<uint32_t>(r.distance - 1)});
        else
            out.push_back({static_cast<uint8_t>(data[i])});
        i += r.step();
    }
    return out;
}

// The method of a window of 2^`window_bits` bytes: a distance's bit count
// up to `window_bits`, their number in 4 bits for -lh5-, else in 5.
void put_blocks(MsbWriter& w, std::string_view data, int window_bits, std::size_t block) {
    const std::vector<Symbol> all = symbols_of(data, std::size_t{1} << window_bits);
    for (std::size_t at = 0; at < all.size(); at += block)
        put_block(w,
                  std::vector<Symbol>(
                      all.begin() + static_cast<std::ptrdiff_t>(at),
                      all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), at + block))),
                  window_bits + 1, window_bits == 13 ? 4 : 5);
}

}  // namespace

std::string lh5(std::string_view data, std::size_t block) { return lha_blocks(data, 13, block); }

std::string lha_blocks(std::string_view data, int window_bits, std::size_t block) {
    MsbWriter w;
    put_blocks(w, data, window_bits, block);
    return w.finish();
}

std::string zoo_lh5(std::string_view data, std::size_t block) {
    MsbWriter w;
    put_blocks(w, data, 13, block);
    w.put(0, 16);
    return w.finish();
}

std::string lzh_with_repeat(std::string_view data, std::size_t distance, std::size_t length,
                            int distance_codes, int count_bits) {
    std::vector<Symbol> block;
    for (const char c : data) block.push_back({static_cast<uint8_t>(c)});
    block.push_back({static_cast<int>(256 + length - 3), static_cast<uint32_t>(distance - 1)});
    MsbWriter w;
    put_block(w, block, distance_codes, count_bits);
    return w.finish();
}

}  // namespace vtest
