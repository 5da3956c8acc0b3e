#include "console/dos/unshrink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "console/dos/lsbbits.h"
#include "console/dos/unpacked.h"

namespace con {

namespace {

constexpr int codes = 1 << 13;
constexpr int first_free = 257;  // 256 introduces the packer's commands
constexpr int control = 256, grow_code_size = 1, prune = 2;

// The table as a tree: each code past the literals is its parent's string
// and one more byte. The packer keeps the same tree, so a code whose parent
// was pruned, and later made again, stands for the new parent's string and
// its byte, as it does to the packer.
struct Table {
    uint16_t parent[codes] = {};
    uint8_t last[codes] = {};
    bool used[codes] = {};
    uint8_t string[codes] = {};  // a code's string written backwards while it is walked
    int free = first_free;       // the lowest free code; `codes` when full

    Table() {
        for (int c = 0; c < codes; ++c) used[c] = c < control;
    }
    void next_free() {
        while (free < codes && used[free]) ++free;
    }
    void add(int parent_code, uint8_t byte) {
        parent[free] = static_cast<uint16_t>(parent_code);
        last[free] = byte;
        used[free] = true;
        next_free();
    }
    // Every code no other code stands on is freed.
    void prune_leaves() {
        bool has_child[codes] = {};
        for (int c = first_free; c < codes; ++c)
            if (used[c]) has_child[parent[c]] = true;
        for (int c = first_free; c < codes; ++c)
            if (!has_child[c]) used[c] = false;
        free = first_free;
        next_free();
    }
};

}  // namespace

bool unshrink(std::string_view packed, std::size_t size, std::string& out, std::string& why) {
    LsbBits bits(packed);
    Unpacked to(out, size);
    auto table = std::make_unique<Table>();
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
        uint8_t* const end = table->string + codes - 1;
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
        if (previous >= 0 && table->free < codes) table->add(previous, first);
        previous = code;
    }
    if (!to.full()) {
        why = "the stream ends early";
        return false;
    }
    return true;
}

}  // namespace con
