#include "console/archive/decoders/lzhuf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/huffman.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

namespace {

constexpr int shortest = 3;
constexpr int symbols = 256 + 60 - shortest + 1;  // bytes, then lengths 3 to 60
constexpr int nodes = 2 * symbols - 1;
constexpr int root = nodes - 1;
constexpr unsigned most_count = 0x8000;  // the root's count that halves the tree

// The adaptive tree. Nodes are kept in order of their counts, leaves
// first; a node's `son` is its first child (the second is the next node),
// or a leaf's symbol plus `nodes`. A symbol read raises its leaf's count and
// each parent's, swapping a node past those it now outweighs.
class Tree {
public:
    Tree() {
        for (int i = 0; i < symbols; ++i) {
            count_[i] = 1;
            son_[i] = i + nodes;
            parent_[i + nodes] = i;
        }
        for (int i = 0, j = symbols; j < nodes; i += 2, ++j) {
            count_[j] = count_[i] + count_[i + 1];
            son_[j] = i;
            parent_[i] = parent_[i + 1] = j;
        }
        count_[nodes] = 0xFFFF;  // a wall the swapping stops at
        parent_[root] = 0;
    }

    int read(MsbBits& bits) {
        int c = son_[root];
        while (c < nodes) c = son_[c + static_cast<int>(bits.take(1))];
        c -= nodes;
        update(c);
        return c;
    }

private:
    void update(int symbol) {
        if (count_[root] == most_count) halve();
        int c = parent_[symbol + nodes];
        do {
            const unsigned k = ++count_[c];
            int l = c + 1;
            if (k > count_[l]) {
                while (k > count_[++l]) {
                }
                --l;
                count_[c] = count_[l];
                count_[l] = k;
                const int i = son_[c];
                parent_[i] = l;
                if (i < nodes) parent_[i + 1] = l;
                const int j = son_[l];
                son_[l] = i;
                parent_[j] = c;
                if (j < nodes) parent_[j + 1] = c;
                son_[c] = j;
                c = l;
            }
        } while ((c = parent_[c]) != 0);
    }

    // The leaves' counts halved and the tree built again from them.
    void halve() {
        int j = 0;
        for (int i = 0; i < nodes; ++i)
            if (son_[i] >= nodes) {
                count_[j] = (count_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        for (int i = 0, n = symbols; n < nodes; i += 2, ++n) {
            const unsigned f = count_[i] + count_[i + 1];
            int k = n - 1;
            while (f < count_[k]) --k;
            ++k;
            std::memmove(&count_[k + 1], &count_[k],
                         sizeof count_[0] * static_cast<std::size_t>(n - k));
            count_[k] = f;
            std::memmove(&son_[k + 1], &son_[k], sizeof son_[0] * static_cast<std::size_t>(n - k));
            son_[k] = i;
        }
        for (int i = 0; i < nodes; ++i) {
            const int k = son_[i];
            if (k >= nodes)
                parent_[k] = i;
            else
                parent_[k] = parent_[k + 1] = i;
        }
    }

    unsigned count_[nodes + 1];
    int parent_[nodes + symbols];
    int son_[nodes];
};

// The fixed code of a distance's upper six bits: 1 of 3 bits, 3 of 4, 8 of
// 5, 12 of 6, 24 of 7, 16 of 8.
Huffman upper_code() {
    uint8_t len[64];
    int at = 0;
    for (const auto& [length, count] : {std::pair{3, 1}, {4, 3}, {5, 8}, {6, 12}, {7, 24}, {8, 16}})
        for (int i = 0; i < count; ++i) len[at++] = static_cast<uint8_t>(length);
    Huffman h;
    h.build(len, 64);
    return h;
}

}  // namespace

bool unlzhuf(std::string_view packed, std::size_t size, std::string& out, std::string& why) {
    static const Huffman upper = upper_code();
    MsbBits bits(packed);
    Unpacked to(out, size, ' ');
    Tree tree;
    while (!to.full()) {
        const int c = tree.read(bits);
        if (c < 256) {
            if (bits.overrun()) break;
            to.put(static_cast<char>(c));
            continue;
        }
        const int high = upper.read(bits);
        const uint32_t distance = static_cast<uint32_t>(high) << 6 | bits.take(6);
        if (bits.overrun()) break;
        to.copy(distance + 1,
                std::min<std::size_t>(static_cast<std::size_t>(c - 256 + shortest), to.left()));
    }
    return to.filled(why);
}

}  // namespace con
