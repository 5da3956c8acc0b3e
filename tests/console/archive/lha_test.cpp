// LHA archives of -lh1-, LHarc 1.x's method, packed by the tests' own
// packer (tests/support/lha_encode): the decoder gives back what was packed
// (the adaptive tree halved on the way), Debian's lha (lhasa) reads the
// packer's archives as we do, and the archive reader reads them entry for
// entry, with damage caught by the headers' sums and the entries' CRC-16.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "console/archive/decoders/lzhuf.h"
#include "support/lha_encode.h"

namespace archive_tests {
namespace {

std::string art_text(std::size_t n) { return art_words(n, 3); }

std::vector<Input> inputs() {
    return {
        {"EMPTY.TXT", ""},
        {"ONE.TXT", "x"},
        // Enough symbols that the tree is halved more than once.
        {"ART.ANS", art_text(150000)},
        {"NOISE.BIN", noise(30000)},
        {"RUNS.TXT", std::string(50000, ' ') + "end"},
    };
}

TEST(Lzhuf, WhatWasPackedComesBack) {
    for (const Input& in : inputs()) {
        SCOPED_TRACE(in.name);
        const std::string packed = vtest::lzhuf(in.bytes);
        std::string out, why;
        ASSERT_TRUE(con::unlzhuf(packed, in.bytes.size(), out, why)) << why;
        EXPECT_TRUE(out == in.bytes);
        if (in.bytes.size() > 1000) {
            // Cut, it ends early; asked for more than it holds, it never
            // makes room first.
            EXPECT_FALSE(
                con::unlzhuf(packed.substr(0, packed.size() / 2), in.bytes.size(), out, why));
            EXPECT_EQ(why, "the stream ends early");
            EXPECT_FALSE(con::unlzhuf(packed, std::size_t(1) << 40, out, why));
            EXPECT_EQ(out.size(), in.bytes.size());
        }
    }
}

// A repeat reaching before the first byte reads spaces, as LHarc's window
// starts out: "ab", then five bytes from 100 back.
TEST(Lzhuf, TheWindowStartsAsSpaces) {
    const std::string ab = vtest::lzhuf("ab");
    std::string out, why;
    ASSERT_TRUE(con::unlzhuf(ab, 2, out, why)) << why;
    EXPECT_EQ(out, "ab");
    const std::string spaces = vtest::lzhuf(std::string(70, ' '));
    ASSERT_TRUE(con::unlzhuf(spaces, 70, out, why)) << why;
    EXPECT_EQ(out, std::string(70, ' '));
    // The packer's own stream of "ab" and a repeat before the start.
    const std::string before = vtest::lzhuf_with_repeat("ab", 100, 5);
    ASSERT_TRUE(con::unlzhuf(before, 7, out, why)) << why;
    EXPECT_EQ(out, "ab     ");
}

class Lha : public Archive {};

TEST_F(Lha, LhasaReadsThePackersArchivesAsWeDo) {
    if (!vtest::have_command("lha")) GTEST_SKIP() << "lha is not installed";
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        std::vector<vtest::LhaFile> files;
        for (const Input& in : inputs()) files.push_back({in.name, in.bytes});
        const fs::path lzh = dir.path() / ("pack" + std::to_string(level) + ".lzh");
        vtest::make_lha_lh1(lzh, files, level);
        const con::Archive a = con::read_archive(lzh);
        EXPECT_EQ(left_out(a), "");
        // lhasa lowers the case of a DOS name.
        const fs::path out = dir.path() / ("out" + std::to_string(level));
        fs::create_directories(out);
        ASSERT_EQ(vtest::shell(out, "lha xqf " + lzh.string()), 0);
        for (const Input& in : inputs()) {
            SCOPED_TRACE(in.name);
            EXPECT_TRUE(contents(a, in.name) == in.bytes);
            std::string lower = in.name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const fs::path theirs = fs::exists(out / lower) ? out / lower : out / in.name;
            std::ifstream f(theirs, std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(f), {}) == in.bytes);
        }
    }
}

// At each level: level 1 gives the folders in an extended header, which
// the packed size counts too.
TEST_F(Lha, StoredAndPackedEntriesAndFoldersReadTogether) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        const fs::path lzh = dir.path() / ("mixed" + std::to_string(level) + ".lzh");
        vtest::make_lha_lh1(lzh,
                            {{"PACK\\CAF\x90.VRK", "caf", true},
                             {"PACK\\PLAIN.TXT", "plain", false},
                             {"PACK\\SUB\\DEEP.ANS", "deep", true}},
                            level);
        const con::Archive a = con::read_archive(lzh);
        EXPECT_EQ(listing(a), "CAF\x90.VRK=caf PLAIN.TXT=plain");
        EXPECT_EQ(left_out(a), "PACK/SUB/: a folder inside the pack, not listed\n");
    }
}

// A name holding a zero byte ends there, in our reader as in the library's
// (an LHA of -lh1- and one of stored entries alone): the two read the same
// files, and the part after the zero is no part of a name to pass a limit.
TEST_F(Lha, ANameEndsAtAZeroByteInEveryReader) {
    using namespace std::string_literals;
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "ours" : "the library's");
        std::vector<vtest::LhaFile> files = {{"SAME.ANS\0001"s, "first", own},
                                             {"SAME.ANS\0002"s, "second", false},
                                             {"A.ANS\0"s + std::string(300, 'x'), "a", false}};
        const fs::path lzh = dir.path() / (own ? "own.lzh" : "library.lzh");
        vtest::make_lha_lh1(lzh, files, 2);  // a header of level 2 holds a long name
        const con::Archive a = con::read_archive(lzh);
        EXPECT_EQ(listing(a), "A.ANS=a SAME.ANS=second");
        EXPECT_EQ(left_out(a), "");
    }
}

// ARJ's methods 1 to 3 pack as -lh6- and -lh7- do, their distances of up
// to 15 bits: a stream of arj's, stored under those methods beside an
// -lh1- entry, reads as LHA's.
TEST_F(Lha, TheBlockMethodsReadBesideLh1) {
    if (!vtest::have_command("arj")) GTEST_SKIP() << "arj is not installed";
    const std::string art = art_text(60000);
    std::ofstream(dir.path() / "ART.ANS", std::ios::binary) << art;
    ASSERT_EQ(vtest::shell(dir.path(), "arj a -y -m1 art.arj ART.ANS"), 0);
    std::ifstream in(dir.path() / "art.arj", std::ios::binary);
    const std::string arj(std::istreambuf_iterator<char>(in), {});
    const std::size_t local = arj.find("\x60\xea", 4);
    const std::size_t size =
        static_cast<uint8_t>(arj[local + 2]) | static_cast<uint8_t>(arj[local + 3]) << 8;
    const std::size_t data = local + 4 + size + 4 + 2;
    const std::string packed = arj.substr(data, arj.size() - 4 - data);
    const fs::path lzh = dir.path() / "blocks.lzh";
    vtest::make_lha_lh1(lzh, {{"ONE.TXT", "one"},
                              {"SIX.ANS", art, true, "-lh6-", packed},
                              {"SEVEN.ANS", art, true, "-lh7-", packed},
                              {"ODD.ANS", art, true, "-lz5-", packed}});
    const con::Archive a = con::read_archive(lzh);
    EXPECT_TRUE(contents(a, "SIX.ANS") == art);
    EXPECT_TRUE(contents(a, "SEVEN.ANS") == art);
    EXPECT_EQ(left_out(a), "ODD.ANS: it is packed by a method murvex cannot unpack (-lz5-)\n");
}

TEST_F(Lha, DamageIsCaught) {
    const std::string art = art_text(20000);
    const std::string bytes = vtest::lha_archive({{"ART.ANS", art}, {"B.TXT", "second"}}, 0);
    const std::string level2 = vtest::lha_archive({{"ART.ANS", art}, {"B.TXT", "second"}}, 2);
    const fs::path lzh = dir.path() / "damaged.lzh";
    auto flipped = [](std::string s, std::size_t at) {
        s[at] = static_cast<char>(s[at] ^ 0x04);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string left_out;  // all that is left out, or the refusal
    };
    const std::size_t second = bytes.find("-lh1-", 10) - 2;
    // A level-1 header whose packed size is less than its extended
    // headers, which it counts, summed again so that only that is wrong.
    std::string level1 = vtest::lha_archive({{"ART.ANS", art}, {"PACK\\B.TXT", "second"}}, 1);
    const std::size_t second1 = level1.find("-lh1-", 10) - 2;
    level1.replace(second1 + 7, 4, std::string("\x01\0\0\0", 4));
    uint8_t sum = 0;
    for (std::size_t i = 2; i < 2u + static_cast<uint8_t>(level1[second1]); ++i)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(level1[second1 + i]));
    level1[second1 + 1] = static_cast<char>(sum);
    const Case cases[] = {
        {"data", flipped(bytes, 2000), "ART.ANS: its data is damaged"},
        // The first header unreadable: no -lh1- entry is seen, and the
        // library, which reads any other LHA, refuses it.
        {"a level-0 header's name", flipped(bytes, 23), "cannot be read (LHa header sum error)"},
        {"a level-2 header's name", flipped(level2, 33), "cannot be read (LHa header CRC error)"},
        {"the second level-2 header", flipped(level2, level2.find("B.TXT")),
         "the rest of the archive after ART.ANS: a header's CRC does not agree\n"},
        {"the second header", flipped(bytes, second + 8),
         "the rest of the archive after ART.ANS: a header's checksum does not agree\n"},
        {"a level-1 header's packed size short of its extended headers", level1,
         "the rest of the archive after ART.ANS: a malformed header\n"},
        {"cut in the first entry's data", bytes.substr(0, 1000),
         "ART.ANS: its data is cut short\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(lzh, std::ios::binary | std::ios::trunc) << c.bytes;
        try {
            const con::Archive a = con::read_archive(lzh);
            EXPECT_TRUE(left_out(a).starts_with(c.left_out)) << left_out(a);
        } catch (const con::ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), c.left_out);
        }
    }
}

// A ZOO whose header does not hold together is refused as an archive, not
// taken for a picture; a file that only starts like an ARC is no archive.
TEST_F(Lha, OldFormatsKnownByTheirFirstBytes) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal;  // null: no archive at all
    };
    const Case cases[] = {
        {"ZOO", "ZOO 2.10 Archive.\x1a\0\0\xdc\xa7\xc4\xfd\x22\0\0\0"s + std::string(20, '\0'),
         "cannot be read (a malformed header)"},
        {"text after the DOS end byte", "\x1a\x08 not a name at all"s, nullptr},
        // ARJ's mark and a header size a line end makes: a text picture.
        {"text after ARJ's mark", "\x60\xea\r\n\x1b[1;34mthe scene greets\r\n"s, nullptr},
        {"ARJ's mark and a header of its size whose CRC does not agree",
         "\x60\xea\x28\x00"s + std::string(40, '\x1e') + "\0\0\0\0"s, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path f = dir.path() / "PACK.DAT";
        std::ofstream(f, std::ios::binary | std::ios::trunc) << c.bytes;
        try {
            con::read_archive(f);
            ADD_FAILURE() << "read";
        } catch (const con::NotAnArchive& e) {
            EXPECT_EQ(c.refusal, nullptr) << e.what();
        } catch (const con::ArchiveError& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), c.refusal);
        }
    }
}

}  // namespace
}  // namespace archive_tests
