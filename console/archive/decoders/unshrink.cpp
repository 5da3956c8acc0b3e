#include "console/archive/decoders/unshrink.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "console/archive/decoders/bitreader.h"
#include "console/archive/decoders/unpacked.h"

namespace con {

namespace {

constexpr int codes = 1 << 13;
constexpr int first_free = 257;  // 256 introduces the packer's commands
constexpr int control = 256, grow_code_size = 1, prune = 2;

// The table as a tree: each code past the literals is its parent's string
// and one more byte. The packer keeps the same tree, so a code whose parent
// was pruned, and later made again, stands for the new parent's string and
// its byte, as it does to the packer.
//
// A stream may prune as often as every 18 bits, so neither a prune nor
// finding the lowest free code walks the table: each code counts the codes
// standing on it, the leaves (codes in use that none stands on) are kept in
// a list, and the free codes in a bit set.
class Table {
public:
    uint16_t parent[codes] = {};
    uint8_t last[codes] = {};
    bool used[codes] = {};

    Table() {
        for (int c = 0; c < codes; ++c) used[c] = c < control;
        for (int c = first_free; c < codes; ++c) free_bits_[c / 64] |= uint64_t(1) << (c % 64);
    }

    // The lowest free code; `codes` when the table is full.
    int lowest_free() {
        while (word_ < codes / 64 && free_bits_[word_] == 0) ++word_;
        return word_ == codes / 64 ? codes : word_ * 64 + std::countr_zero(free_bits_[word_]);
    }

    void add(int parent_code, uint8_t byte) {
        const int c = lowest_free();
        parent[c] = static_cast<uint16_t>(parent_code);
        last[c] = byte;
        used[c] = true;
        free_bits_[c / 64] &= ~(uint64_t(1) << (c % 64));
        // A code made in a freed slot may already have codes standing on it:
        // those whose parent was pruned.
        if (children_[c] == 0) link(leaves_, c);
        if (parent_code >= first_free && children_[parent_code]++ == 0 && used[parent_code])
            unlink(leaves_, parent_code);
    }

    // Every code in use that no code stands on is freed; codes that become
    // leaves by it stay for the next prune.
    void prune_leaves() {
        int c = leaves_;
        leaves_ = -1;
        while (c >= 0) {
            const int next = next_[c];
            used[c] = false;
            free_bits_[c / 64] |= uint64_t(1) << (c % 64);
            word_ = std::min(word_, c / 64);
            const int p = parent[c];
            if (p >= first_free && --children_[p] == 0 && used[p]) link(leaves_, p);
            c = next;
        }
    }

private:
    void link(int& list, int c) {
        previous_[c] = -1;
        next_[c] = static_cast<int16_t>(list);
        if (list >= 0) previous_[list] = static_cast<int16_t>(c);
        list = c;
    }
    void unlink(int& list, int c) {
        if (previous_[c] >= 0)
            next_[previous_[c]] = next_[c];
        else
            list = next_[c];
        if (next_[c] >= 0) previous_[next_[c]] = previous_[c];
    }

    uint16_t children_[codes] = {};                    // codes in use standing on each
    int16_t previous_[codes] = {}, next_[codes] = {};  // the list of leaves
    int leaves_ = -1;
    uint64_t free_bits_[codes / 64] = {};
    int word_ = 0;  // no free code below this word of `free_bits_`
};

}  // namespace

bool unshrink(std::string_view packed, std::size_t size, std::string& out, std::string& why) {
    LsbBits bits(packed);
    Unpacked to(out, size);
    auto table = std::make_unique<Table>();
    uint8_t string[codes];  // a code's string, written backwards as it is walked
    int code_size = 9;
    int previous = -1;  // none before the first code
    while (!to.full()) {
        const int code = static_cast<int>(bits.take(code_size));
        if (code == control) {
            const uint32_t command = bits.take(code_size);
            if (bits.overrun()) break;
            if (command == grow_code_size) {
                if (code_size == 13) {
                    why = "a code size past 13 bits";
                    return false;
                }
                ++code_size;
            } else if (command == prune) {
                table->prune_leaves();
            } else {
                why = "an unknown command";
                return false;
            }
            continue;
        }
        if (bits.overrun()) break;
        // The string is walked from its last byte back to a literal. A free
        // code met on the way is the one the packer made of the previous
        // string and the byte after it (its own first byte, the walk's end),
        // which this side adds only once the string is known: a code used as
        // soon as it is made, or the parent of a code whose own parent was
        // pruned. Met twice, or a walk longer than the table, goes round in
        // a circle.
        int c = code, n = 0, hole = -1;
        uint8_t* const end = string + codes - 1;
        while (c >= first_free) {
            if (n >= codes - 2) {
                why = "a code that stands on itself";
                return false;
            }
            if (table->used[c]) {
                end[-n++] = table->last[c];
                c = table->parent[c];
            } else if (previous < 0) {
                why = "a code that was never defined";
                return false;
            } else if (hole >= 0) {
                why = "a code that stands on itself";
                return false;
            } else {
                hole = n++;
                c = previous;
            }
        }
        const uint8_t first = static_cast<uint8_t>(c);
        end[-n++] = first;
        if (hole >= 0) end[-hole] = first;
        const std::size_t len = std::min<std::size_t>(n, to.left());
        std::memcpy(to.room(len), end - n + 1, len);
        to.commit(len);
        if (previous >= 0 && table->lowest_free() < codes) table->add(previous, first);
        previous = code;
    }
    return to.filled(why);
}

}  // namespace con
