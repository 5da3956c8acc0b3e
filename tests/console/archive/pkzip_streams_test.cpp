// PKZIP 1.x's decoders on streams written bit by bit, each with its
// worked-out output: the edge cases no packer makes on purpose (KwKwK, a
// pruned code's parent reused, escapes, repeats before the start, malformed
// trees and sets).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/archive/decoders/explode.h"
#include "console/archive/decoders/unreduce.h"
#include "console/archive/decoders/unshrink.h"
#include "console/archive/pkzip_unpack.h"
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace {

using vtest::LsbWriter;
using vtest::Packing;
using vtest::unpack;

// A shrink stream of 9-bit codes.
std::string codes(std::initializer_list<uint32_t> list) {
    LsbWriter w;
    for (uint32_t c : list) w.put(c, 9);
    return w.finish();
}

// Bits as (value, count), lowest bit first; a negative count puts a tree's
// code, highest bit first.
using Fields = std::initializer_list<std::pair<uint32_t, int>>;
void put(LsbWriter& w, Fields fields) {
    for (auto [v, n] : fields) n < 0 ? w.put_code(v, -n) : w.put(v, n);
}

// Follower sets all empty but byte 0's, then `rest`.
std::string reduce_stream(std::initializer_list<uint8_t> zero_followers, Fields rest) {
    LsbWriter w;
    for (int b = 255; b > 0; --b) w.put(0, 6);
    w.put(static_cast<uint32_t>(zero_followers.size()), 6);
    for (uint8_t c : zero_followers) w.put(c, 8);
    put(w, rest);
    return w.finish();
}

// An implode stream of two trees (lengths, distances), each `runs` as
// (length, times), then `rest`.
std::string implode_stream(std::initializer_list<std::pair<int, int>> lengths,
                           std::initializer_list<std::pair<int, int>> distances, Fields rest) {
    LsbWriter w;
    for (const auto& tree : {lengths, distances}) {
        if (tree.size() == 0) continue;  // the stream ends before it
        w.put(static_cast<uint32_t>(tree.size() - 1), 8);
        for (auto [len, times] : tree)
            w.put(static_cast<uint32_t>(((times - 1) << 4) | (len - 1)), 8);
    }
    put(w, rest);
    return w.finish();
}

TEST(Pkzip, StreamsWrittenByHand) {
    struct Stream {
        const char* what;
        Packing packing;
        std::string packed;
        std::size_t size;
        std::string expected;  // the bytes, or the reason when it is refused
        bool ok;
    };
    const std::vector<Stream> streams = {
        // Shrink. 'a' 'b' makes 257 = "ab", 257 makes 258 = "ba"; 259, the
        // next, comes as it is made: the last string and its first byte.
        {"a code used as soon as it is made", {1}, codes({'a', 'b', 257, 259}), 7, "abababa", true},
        // So does any free code: the packer may have made it in a slot
        // freed before the lowest.
        {"a free code above the lowest", {1}, codes({'a', 'b', 300}), 4, "abbb", true},
        {"the code size grown to 10 bits",
         {1},
         [] {
             LsbWriter w;
             for (uint32_t c : {uint32_t('x'), 256u, 1u}) w.put(c, 9);
             for (uint32_t c : {uint32_t('y'), 257u}) w.put(c, 10);
             return w.finish();
         }(),
         4,
         "xyxy",
         true},
        // 257 = "ab" is a leaf and goes; 'c' makes 257 again, as "bc".
        {"a pruned code made again", {1}, codes({'a', 'b', 256, 2, 'c', 257}), 5, "abcbc", true},
        // 257 = "ab", 258 = "bc" and 259 = "cb" go; 'd' makes 257 as 258,
        // now free, and 'd'; 'e' makes 258 = "de" again, and so 257 = "ded".
        {"a code whose parent was pruned",
         {1},
         codes({'a', 'b', 'c', 258, 256, 2, 'd', 'e', 257}),
         10,
         "abcbcdeded",
         true},
        // Or 257 asked for before 258 is made again: 258 is the one 'd' and
        // the next string's first byte make, "dd".
        {"a code whose parent is the next made",
         {1},
         codes({'a', 'b', 'c', 258, 256, 2, 'd', 257}),
         9,
         "abcbcdddd",
         true},
        // 257 = "ab" and 258 = "ba" go; 'c' makes 257 as the string of the
        // code before it, 257 itself, and 'c'.
        {"a code that stands on itself",
         {1},
         codes({'a', 'b', 257, 256, 2, 'c', 257}),
         9,
         "a code that stands on itself",
         false},
        // 300 would be 257 and its first byte, but 257 was pruned.
        {"a free code after a pruned one",
         {1},
         codes({'a', 'b', 257, 256, 2, 300}),
         7,
         "a code that stands on itself",
         false},
        {"an unknown command", {1}, codes({'a', 256, 3, 'b'}), 2, "an unknown command", false},
        {"a code size past 13",
         {1},
         [] {
             LsbWriter w;
             for (int size = 9; size <= 13; ++size) w.put(256, size), w.put(1, size);
             return w.finish();
         }(),
         1,
         "a code size past 13 bits",
         false},
        {"a first code that is no byte",
         {1},
         codes({257}),
         2,
         "a code that was never defined",
         false},

        // Reduce, factor 1. Byte 0's followers: 'A' 'B' 'C'; every other set
        // is empty, so after 'A' bytes come as 8 bits.
        {"a follower, an escaped 144, a repeat",
         {2},
         reduce_stream({'A', 'B', 'C'}, {{0, 1},
                                         {0, 2},  // 'A': follower 0
                                         {144, 8},
                                         {0, 8},  // 144 0: 144 itself
                                         {1, 1},
                                         {144, 8},
                                         {2, 8},
                                         {1, 8}}),  // length 2+3, distance 2
         7,
         "A\x90"
         "A\x90"
         "A\x90"
         "A",
         true},
        {"a repeat reaching before the start",
         {2},
         reduce_stream({}, {{'Q', 8}, {144, 8}, {0x81, 8}, {9, 8}}),
         5,
         std::string("Q\0\0\0\0", 5),
         true},
        {"a follower set of 33",
         {2},
         [] {
             LsbWriter w;
             w.put(33, 6);
             return w.finish();
         }(),
         1,
         "a follower set of more than 32 bytes",
         false},
        {"an index past its set",
         {2},
         reduce_stream({'A', 'B', 'C'}, {{0, 1}, {3, 2}}),
         1,
         "an index past its follower set",
         false},

        // Implode, 4K window, two trees. Lengths all of 6 bits: the codes
        // count up from the last symbol, so symbol L's code is 63 - L, put
        // highest bit first (a negative count); distances likewise.
        {"bytes, then a repeat of 2 + 5 from 3 back",
         {6, 0},
         implode_stream({{6, 16}, {6, 16}, {6, 16}, {6, 16}}, {{6, 16}, {6, 16}, {6, 16}, {6, 16}},
                        {{1, 1},
                         {'x', 8},
                         {1, 1},
                         {'y', 8},
                         {1, 1},
                         {'z', 8},
                         {0, 1},
                         {2, 6},
                         {63 - 0, -6},
                         {63 - 5, -6}}),
         10,
         "xyzxyzxyzx",
         true},
        {"a repeat reaching before the start",
         {6, 0},
         implode_stream(
             {{6, 16}, {6, 16}, {6, 16}, {6, 16}}, {{6, 16}, {6, 16}, {6, 16}, {6, 16}},
             {{1, 1}, {'x', 8}, {0, 1}, {0, 6}, {63 - 63, -6}, {63 - 1, -6}, {1, 1}, {'y', 8}}),
         5,
         std::string("x\0\0\0y", 5),
         true},
        {"a tree of 65 codes",
         {6, 0},
         implode_stream({{6, 16}, {6, 16}, {6, 16}, {6, 16}, {6, 1}}, {}, {}),
         1,
         "a tree of more codes than symbols",
         false},
        {"a tree of 63 codes",
         {6, 0},
         implode_stream({{6, 16}, {6, 16}, {6, 16}, {6, 15}}, {}, {}),
         1,
         "a tree of fewer codes than symbols",
         false},
        {"a tree whose codes overlap",
         {6, 0},
         implode_stream({{1, 3}, {6, 16}, {6, 16}, {6, 16}, {6, 13}}, {}, {}),
         1,
         "a tree whose codes overlap",
         false},
        // 64 codes of 7 bits fill half the range: a distance starting 1...
        {"bits that are no code",
         {6, 0},
         implode_stream({{6, 16}, {6, 16}, {6, 16}, {6, 16}}, {{7, 16}, {7, 16}, {7, 16}, {7, 16}},
                        {{0, 1}, {0, 6}, {1, 1}, {0, 16}}),
         1,
         "a code that is in no tree",
         false},
    };
    for (const Stream& s : streams) {
        SCOPED_TRACE(s.what);
        std::string out, why;
        const bool ok = unpack(s.packing, s.packed, s.size, out, why);
        EXPECT_EQ(ok, s.ok);
        EXPECT_EQ(ok ? out : why, s.expected);
    }
    for (int factor : {0, 5}) {
        std::string out, why;
        EXPECT_FALSE(con::unreduce(std::string(200, '\0'), 1, factor, out, why));
        EXPECT_EQ(why, "an unknown reduction factor");
    }
}

}  // namespace
