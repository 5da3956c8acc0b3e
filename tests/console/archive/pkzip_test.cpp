// The decoders of PKZIP 1.x's shrink, reduce and implode, on streams packed by
// the tests' own packers (tests/support/pkzip_encode): what was packed comes
// back, `unzip -p` agrees where it reads the method (shrink and implode),
// damage is caught, and the output never passes the size asked for. Streams
// written bit by bit: pkzip_streams_test.cpp.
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
