// The decoders of PKZIP 1.x's shrink, reduce and implode, on streams packed by
// the tests' own packers (tests/support/pkzip_encode) and on streams written
// bit by bit: what was packed comes back, `unzip -p` agrees where it reads
// the method (shrink and implode), damage is caught, and the output never
// passes the size asked for.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/dos/explode.h"
#include "console/dos/unreduce.h"
#include "console/dos/unshrink.h"
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace {

using vtest::LsbWriter;
using vtest::Packing;

bool unpack(const Packing& p, std::string_view packed, std::size_t size, std::string& out,
            std::string& why) {
    if (p.method == 1) return con::unshrink(packed, size, out, why);
    if (p.method == 6) return con::explode(packed, size, p.flags, out, why);
    return con::unreduce(packed, size, p.method - 1, out, why);
}

uint32_t crc(std::string_view s) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Repeatable pseudo-random numbers.
struct Random {
    uint32_t state;
    uint32_t next() { return state = state * 1103515245u + 12345u, state >> 8; }
};

// Text of words, spaces, line ends and colour escapes: what art packs hold.
std::string text(std::size_t n, uint32_t variant) {
    static const char* words[] = {"the",     "scene",        "\x1b[1;34m", "\xdb\xdb\xb2\xb1",
                                  "vork",    "delic",        "ansi",       "greets",
                                  "\r\n",    "   ",          "to",         "all",
                                  "\x1b[0m", "\xc4\xc4\xc4", "of"};
    Random r{variant};
    std::string s;
    while (s.size() < n) {
        s += words[r.next() % std::size(words)];
        s += r.next() % 4 ? ' ' : static_cast<char>(r.next() & 0xFF);
    }
    s.resize(n);
    return s;
}

std::string noise(std::size_t n, uint32_t variant) {
    Random r{variant};
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(r.next() & 0xFF);
    return s;
}

std::string all_bytes_twice() {
    std::string s;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

struct Input {
    const char* name;
    std::string bytes;
};

// Each meets something of every method: single bytes, repeats longer than
// any length field (runs), the escape byte 144 (escapes), a shrink table
// that fills and is pruned again and again (noise), runs of zeros taken
// from before the first byte (zeros first).
const std::vector<Input>& inputs() {
    static const std::vector<Input> all = {
        {"EMPTY", ""},
        {"ONE", "A"},
        {"ALL256", all_bytes_twice()},
        {"RUNS", std::string(5000, 'A') + "BA" + std::string(70000, '\0') + "ABABABAB" +
                     std::string(3000, '\xdb')},
        {"ESCAPES", std::string(40, '\x90') + text(3000, 7) + std::string(5, '\x90') + "\x90\x00" +
                        text(3000, 7)},
        {"TEXT", text(100000, 1)},
        {"NOISE", noise(60000, 2) + text(20000, 3) + noise(20000, 4)},
        {"ZEROS1ST", std::string(300, '\0') + text(2000, 5) + std::string(9000, '\0')},
    };
    return all;
}

struct Case {
    const char* name;
    Packing packing;
};

const std::vector<Case>& packings() {
    static const std::vector<Case> all = {
        {"shrink", {1}},
        {"shrink pruned every 300 codes", {1, 0, 300}},
        {"reduce 1", {2}},
        {"reduce 2", {3}},
        {"reduce 3", {4}},
        {"reduce 4", {5}},
        {"reduce 4, bytes only", {5, 0, 0, false}},
        {"implode 4K, two trees", {6, 0}},
        {"implode 8K, two trees", {6, 2}},
        {"implode 4K, three trees", {6, 4}},
        {"implode 8K, three trees", {6, 6}},
        {"implode 8K, three trees, bytes only", {6, 6, 0, false}},
    };
    return all;
}

TEST(Pkzip, EachPackingUnpacksToItsInput) {
    for (const Case& c : packings()) {
        for (const Input& in : inputs()) {
            SCOPED_TRACE(std::string(c.name) + ", " + in.name);
            const std::string packed = vtest::pkzip_pack(in.bytes, c.packing);
            std::string out, why;
            EXPECT_TRUE(unpack(c.packing, packed, in.bytes.size(), out, why)) << why;
            EXPECT_EQ(out.size(), in.bytes.size());
            EXPECT_EQ(crc(out), crc(in.bytes));
        }
    }
}

// What `unzip -p` writes of one entry; its exit status in `status`.
std::string unzip_p(const std::filesystem::path& zip, const std::string& name, int& status) {
    FILE* p = popen(("unzip -p '" + zip.string() + "' '" + name + "' 2>/dev/null").c_str(), "r");
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    status = pclose(p);
    return out;
}

TEST(Pkzip, UnzipReadsTheShrunkAndImplodedEntriesAsWeDo) {
    if (!vtest::have_command("unzip")) GTEST_SKIP() << "unzip is not installed";
    vtest::TempDir dir;
    for (const Case& c : packings()) {
        if (c.packing.method != 1 && c.packing.method != 6) continue;  // unzip has no reduce
        std::vector<vtest::PkzipFile> files;
        for (const Input& in : inputs()) files.push_back({in.name, in.bytes});
        const auto zip = dir.path() / "PACK.ZIP";
        vtest::make_pkzip(zip, files, c.packing);
        for (const Input& in : inputs()) {
            SCOPED_TRACE(std::string(c.name) + ", " + in.name);
            int status = -1;
            const std::string theirs = unzip_p(zip, in.name, status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(theirs.size(), in.bytes.size());
            EXPECT_TRUE(theirs == in.bytes);
        }
    }
}

TEST(Pkzip, ACutOrFlippedStreamIsCaught) {
    const std::string input = text(20000, 9);
    for (const Case& c : packings()) {
        SCOPED_TRACE(c.name);
        const std::string packed = vtest::pkzip_pack(input, c.packing);
        std::string out, why;
        // Cut: the decoders know it.
        EXPECT_FALSE(
            unpack(c.packing, packed.substr(0, packed.size() / 2), input.size(), out, why));
        EXPECT_EQ(why, "the stream ends early");
        // A flipped bit may still make a stream: then the CRC-32 tells.
        for (std::size_t at :
             {std::size_t(0), packed.size() / 3, packed.size() / 2, packed.size() * 4 / 5}) {
            std::string damaged = packed;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
            out.clear();
            why.clear();
            const bool ok = unpack(c.packing, damaged, input.size(), out, why);
            EXPECT_TRUE(ok ? crc(out) != crc(input) : !why.empty()) << "at " << at;
            EXPECT_LE(out.size(), input.size());
        }
    }
}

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

TEST(Pkzip, TheOutputNeverPassesTheSizeAskedFor) {
    const std::string input = text(30000, 11) + std::string(5000, 'x');
    for (const Case& c : packings()) {
        SCOPED_TRACE(c.name);
        const std::string packed = vtest::pkzip_pack(input, c.packing);
        std::string out, why;
        // Less than the stream holds, ending inside the last long repeat or
        // string: cut there.
        for (std::size_t size : {input.size() - 1, input.size() - 1000, std::size_t(1)}) {
            EXPECT_TRUE(unpack(c.packing, packed, size, out, why)) << why;
            EXPECT_TRUE(out == input.substr(0, size)) << size;
        }
        // A size no stream of this length could fill is not made room for
        // before the bytes come.
        EXPECT_FALSE(unpack(c.packing, packed, std::size_t(1) << 50, out, why));
        EXPECT_EQ(why, "the stream ends early");
        EXPECT_EQ(out.size(), input.size());
    }
}

}  // namespace
