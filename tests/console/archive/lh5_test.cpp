// -lh5-, packed by the tests' own packer (tests/support/lh5_encode): the
// block decoder gives back what was packed, across blocks and through
// blocks of one symbol; Debian's lha (lhasa) reads the packer's -lh5-
// entries beside -lh1- ones in an LHA that our own reader reads, and unar
// its -lh5- entries in a ZOO, as we do; a flipped byte is caught by the
// entry's CRC-16.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive_fixture.h"
#include "console/archive/decoders/lzhblocks.h"
#include "console/archive/decoders/unarj.h"
#include "support/lh5_encode.h"
#include "support/lha_encode.h"
#include "support/zoo_encode.h"

namespace archive_tests {
namespace {

std::string art_text(std::size_t n) { return art_words(n, 7); }

bool unlh5(std::string_view packed, std::size_t size, std::string& out, std::string& why) {
    con::MsbBits bits(packed);
    con::Unpacked to(out, size, ' ');
    return con::lzh_blocks(bits, to, {14, 4, 8192}, why);
}

// Bytes each half as likely as the one before: codes longer than the
// decoder's look-up, read a bit at a time.
std::string skewed(std::size_t n) {
    std::string s;
    uint32_t x = 1;
    while (s.size() < n) {
        x = x * 1103515245 + 12345;
        int k = 0;
        for (uint32_t r = x >> 8; k < 24 && (r & 1); r >>= 1) ++k;
        s += static_cast<char>('A' + k);
    }
    return s;
}

// `n` bytes as often as the Fibonacci numbers from the second on, in one
// block of literals and the one repeat that closes it, which takes the
// first: each symbol once more than all rarer ones together, a code as
// deep as there are symbols less one.
std::string fibonacci_bytes(std::size_t n) {
    std::string s;
    for (std::size_t i = 0, a = 1, b = 2; i < n; ++i, b = a + b, a = b - a)
        s += std::string(a, static_cast<char>('a' + i));
    return s;
}

struct Packing {
    const char* what;
    std::string bytes;
    std::string packed;
};

Packing packing(const char* what, std::string bytes, std::size_t block) {
    std::string packed = vtest::lh5(bytes, block);
    return {what, std::move(bytes), std::move(packed)};
}

Packing fibonacci(const char* what, std::size_t n) {
    const std::string bytes = fibonacci_bytes(n);
    return {what, bytes + std::string(3, bytes.back()), vtest::lzh_with_repeat(bytes, 1, 3)};
}

std::vector<Packing> packings() {
    return {
        packing("nothing", "", 8000),
        packing("one byte", "x", 8000),
        // Many blocks, each with codes of its own.
        packing("art in blocks", art_text(120000), 3000),
        packing("art in one block", art_text(120000), 65535),
        // Every code's lengths long: bytes near evenly spread.
        packing("noise", noise(40000), 8000),
        // A block of one symbol reads no bits for it, and one with no
        // repeat has a distance code of none.
        packing("one symbol a block", std::string(5000, 'a') + "bcdef", 1),
        packing("runs", std::string(50000, ' ') + "end", 8000),
        packing("codes past the look-up", skewed(200000), 65535),
        // Codes of 16 bits, the longest there are; and of 21, which the
        // packer flattens.
        fibonacci("codes of 16 bits", 16),
        fibonacci("a code too deep, flattened", 21),
    };
}

TEST(Lh5, WhatWasPackedComesBack) {
    for (const Packing& p : packings()) {
        SCOPED_TRACE(p.what);
        const std::string& packed = p.packed;
        std::string out, why;
        ASSERT_TRUE(unlh5(packed, p.bytes.size(), out, why)) << why;
        EXPECT_TRUE(out == p.bytes);
        if (p.bytes.size() > 1000) {
            EXPECT_FALSE(unlh5(packed.substr(0, packed.size() / 2), p.bytes.size(), out, why));
            EXPECT_EQ(why, "the stream ends early");
        }
    }
}

// A repeat reaching before the first byte reads spaces in -lh5-, as LHA's
// window starts out; one reaching past ARJ's 26,624-byte window, which its
// distance code can say, is refused, one at its very edge is not.
TEST(Lh5, RepeatsBeforeTheStartAndPastTheWindow) {
    std::string out, why;
    ASSERT_TRUE(unlh5(vtest::lzh_with_repeat("ab", 100, 5), 7, out, why)) << why;
    EXPECT_EQ(out, "ab     ");
    struct Case {
        std::size_t distance;
        const char* why;  // null: read
    };
    const Case cases[] = {{26624, nullptr}, {26625, "a repeat reaching past the window"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const std::string packed = vtest::lzh_with_repeat("ab", c.distance, 3, 17, 5);
        EXPECT_EQ(con::unarj(packed, 5, 1, out, why), c.why == nullptr);
        if (c.why) {
            EXPECT_EQ(why, c.why);
        }
        EXPECT_TRUE(out.starts_with("ab"));
    }
}

std::string read_back(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Lh5Archive : public Archive {};

// An LHA holding -lh1- entries is read by our own reader, -lh5- to -lh7-
// entries and all; lhasa tests and unpacks the same file.
TEST_F(Lh5Archive, LhasaReadsLh5BesideLh1AsWeDo) {
    if (!vtest::have_command("lha")) GTEST_SKIP() << "lha is not installed";
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        std::vector<vtest::LhaFile> files = {{"FIRST.TXT", "the -lh1- entry"}};
        std::vector<std::string> names;
        for (const Packing& p : packings()) {
            std::string name = "P" + std::to_string(files.size()) + ".ANS";
            files.push_back({name, p.bytes, true, "-lh5-", p.packed});
        }
        // Repeats from 40,000 bytes back, which only -lh7-'s window
        // reaches; -lh6- finds them at most 32 KiB back.
        const std::string far = noise(40000) + art_text(2000) + noise(40000);
        files.push_back({"SIX.BIN", far, true, "-lh6-", vtest::lha_blocks(far, 15)});
        files.push_back({"SEVEN.BIN", far, true, "-lh7-", vtest::lha_blocks(far, 16)});
        const std::string dir_name = "lev" + std::to_string(level);
        const fs::path lzh = dir.path() / (dir_name + ".lzh");
        vtest::make_lha_lh1(lzh, files, level);
        const con::Archive a = con::read_archive(lzh);
        EXPECT_EQ(left_out(a), "");
        fs::create_directories(dir.path() / dir_name);
        ASSERT_EQ(vtest::shell(dir.path() / dir_name, "lha tq " + lzh.string()), 0);
        ASSERT_EQ(vtest::shell(dir.path() / dir_name, "lha xqf " + lzh.string()), 0);
        for (const vtest::LhaFile& f : files) {
            SCOPED_TRACE(f.name);
            EXPECT_TRUE(contents(a, f.name) == f.bytes);
            std::string lower = f.name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const fs::path out = dir.path() / dir_name;
            EXPECT_TRUE(read_back(fs::exists(out / lower) ? out / lower : out / f.name) == f.bytes);
        }
    }
}

// ZOO 2.x's method 2 is -lh5-, its stream closed by an empty block.
TEST_F(Lh5Archive, UnarReadsZooLh5AsWeDo) {
    if (!vtest::have_command("unar")) GTEST_SKIP() << "unar is not installed";
    std::vector<vtest::ZooFile> files;
    for (const Packing& p : packings())
        files.push_back({"P" + std::to_string(files.size()) + ".ANS", p.bytes, 2});
    files.push_back({"LZD.TXT", art_text(5000), 1});
    const fs::path zoo = dir.path() / "PACK.ZOO";
    std::ofstream(zoo, std::ios::binary) << vtest::zoo_archive(files);
    const con::Archive a = con::read_archive(zoo);
    EXPECT_EQ(left_out(a), "");
    for (const vtest::ZooFile& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(contents(a, f.name) == f.bytes);
        EXPECT_TRUE(unar_entry(dir.path(), zoo, f.name) == f.bytes);
    }
}

// A byte of the packed data flipped where the stream still reads: only the
// CRC-16 can tell, in an LHA and in a ZOO alike.
TEST_F(Lh5Archive, AFlippedByteIsCaughtByTheCrc) {
    const std::string bytes = noise(20000);
    const std::string lha = vtest::lha_archive(
        {{"FIRST.TXT", "lh1"}, {"NOISE.BIN", bytes, true, "-lh5-", vtest::lh5(bytes)}});
    const std::string zoo = vtest::zoo_archive({{"NOISE.BIN", bytes, 2}});
    struct Case {
        const char* what;
        std::string bytes;
        const char* name;
    };
    const Case cases[] = {{"LHA", lha, "damaged.lzh"}, {"ZOO", zoo, "DAMAGED.ZOO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string flipped = c.bytes;
        flipped[c.bytes.size() - 5000] ^= 0x01;
        std::ofstream(dir.path() / c.name, std::ios::binary) << flipped;
        const con::Archive a = con::read_archive(dir.path() / c.name);
        EXPECT_EQ(left_out(a), "NOISE.BIN: its data is damaged (the CRC does not agree)\n");
    }
}

}  // namespace
}  // namespace archive_tests
