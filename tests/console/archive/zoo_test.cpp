// ZOO archives packed by the tests' own packer (tests/support/zoo_encode):
// LZD gives back what was packed (the table filled and cleared on the
// way), Debian's unar reads the packer's archives as we do, and the archive
// reader reads them entry for entry, passing over deleted entries, naming
// an entry by its long name, and catching damage by each entry's CRC-16
// and each ZOO 2.x entry header's own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive_fixture.h"
#include "console/archive/decoders/lzd.h"
#include "console/archive/ownformats/fields.h"
#include "support/zoo_encode.h"

namespace archive_tests {
namespace {

std::string art_text(std::size_t n) { return art_words(n, 5); }

std::vector<Input> inputs() {
    return {
        {"EMPTY.TXT", ""},
        {"ONE.TXT", "x"},
        // Past a full table of 13-bit codes: cleared and begun again.
        {"ART.ANS", art_text(300000)},
        {"NOISE.BIN", noise(60000)},
        {"RUNS.TXT", std::string(50000, ' ') + "end"},
    };
}

TEST(Lzd, WhatWasPackedComesBack) {
    for (const Input& in : inputs()) {
        SCOPED_TRACE(in.name);
        const std::string packed = vtest::lzd(in.bytes);
        std::string out, why;
        ASSERT_TRUE(con::unlzd(packed, in.bytes.size(), out, why)) << why;
        EXPECT_TRUE(out == in.bytes);
        if (in.bytes.size() > 1000) {
            EXPECT_FALSE(
                con::unlzd(packed.substr(0, packed.size() / 2), in.bytes.size(), out, why));
            EXPECT_EQ(why, "the stream ends early");
            EXPECT_FALSE(con::unlzd(packed, std::size_t(1) << 40, out, why));
            EXPECT_EQ(out.size(), in.bytes.size());
        }
    }
}

TEST(Lzd, MalformedStreamsAreRefusedSayingWhy) {
    // Codes of 9 bits, lowest bit first.
    auto codes = [](std::initializer_list<unsigned> list) {
        std::string out;
        uint64_t acc = 0;
        int have = 0;
        for (unsigned c : list) {
            acc |= uint64_t(c) << have;
            for (have += 9; have >= 8; have -= 8, acc >>= 8) out += static_cast<char>(acc & 0xFF);
        }
        return out + static_cast<char>(acc & 0xFF);
    };
    const std::pair<std::string, const char*> cases[] = {
        {codes({256, 'a', 300}), "a code not yet defined"},
        {codes({256, 300}), "a first code that is no byte"},
        {codes({256, 'a', 257}), "the stream ends early"},
    };
    for (const auto& [packed, expected] : cases) {
        SCOPED_TRACE(expected);
        std::string out, why;
        EXPECT_FALSE(con::unlzd(packed, 100, out, why));
        EXPECT_EQ(why, expected);
    }
}

class Zoo : public Archive {
protected:
    fs::path write(const std::string& bytes) {
        const fs::path p = dir.path() / "PACK.ZOO";
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        return p;
    }
};

// Entries of both types: ZOO 1.x's, and ZOO 2.x's with their own CRC and
// a long name, which stands for the DOS name where there is one.
TEST_F(Zoo, UnarReadsThePackersArchivesAsWeDo) {
    if (!vtest::have_command("unar")) GTEST_SKIP() << "unar is not installed";
    std::vector<vtest::ZooFile> files;
    for (const Input& in : inputs()) files.push_back({in.name, in.bytes});
    files.push_back({"PLAIN.TXT", "stored", 0});
    files.push_back({"LONGNA~1.ANS", art_text(3000), 1, false, "Long Name Of Art.ans"});
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        const fs::path p = write(vtest::zoo_archive(files, type));
        const con::Archive a = con::read_archive(p);
        EXPECT_EQ(left_out(a), "");
        for (const vtest::ZooFile& f : files) {
            const std::string name = type == 2 && !f.long_name.empty() ? f.long_name : f.name;
            SCOPED_TRACE(name);
            EXPECT_TRUE(contents(a, name) == f.bytes);
            EXPECT_TRUE(unar_entry(dir.path(), p, name) == f.bytes);
        }
    }
}

TEST_F(Zoo, DeletedDamagedAndCutEntries) {
    const std::string art = art_text(20000);
    const std::string bytes = vtest::zoo_archive(
        {{"ART.ANS", art}, {"GONE.ANS", "deleted", 1, true}, {"LAST.TXT", "last", 0}});
    std::string flipped = bytes, stored = bytes;
    flipped[34 + 51 + 500] ^= 0x10;
    stored[bytes.rfind("last")] ^= 1;  // only the CRC can tell
    struct Case {
        const char* what;
        std::string bytes;
        std::string left_out;
    };
    const Case cases[] = {
        {"whole", bytes, ""},
        {"packed data flipped", flipped, "ART.ANS: its data is damaged"},
        {"stored data flipped", stored, "LAST.TXT: its data is damaged (the CRC does not agree)\n"},
        {"cut", bytes.substr(0, 3000), "ART.ANS: its data is cut short\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const con::Archive a = con::read_archive(write(c.bytes));
        EXPECT_TRUE(left_out(a).starts_with(c.left_out)) << left_out(a);
        EXPECT_EQ(a.find("GONE.ANS"), nullptr);
    }
    EXPECT_EQ(listing(con::read_archive(write(bytes))), "ART.ANS=20000 bytes LAST.TXT=last");
}

// A chain of entries that points back is caught, not followed for ever
// (ZOO 1.x's entries, which no CRC of their own guards).
TEST_F(Zoo, AChainThatTurnsBackEndsTheReading) {
    std::string bytes = vtest::zoo_archive({{"A.TXT", "a", 0}, {"B.TXT", "b", 0}}, 1);
    // B's record points back at A's.
    const std::size_t b = bytes.find("B.TXT") - 38;
    bytes.replace(b + 6, 4, std::string("\x22\0\0\0", 4));
    const con::Archive a = con::read_archive(write(bytes));
    ASSERT_FALSE(a.left_out.empty());
    EXPECT_EQ(a.left_out.back().why, "the chain of entries turns back");
}

// A ZOO 2.x entry's header summed by its own CRC-16: damage anywhere in
// it, the variable part too, ends the reading there, since its pointer to
// the next entry is not to be trusted; a variable part whose lengths pass
// its own, or an entry of a type ZOO never wrote, likewise.
TEST_F(Zoo, DamagedEntryHeadersAreCaughtAndNamed) {
    const std::vector<vtest::ZooFile> files = {{"A.TXT", "first", 0},
                                               {"B.TXT", "second", 0, false, "Second Long.txt"}};
    const std::string bytes = vtest::zoo_archive(files);
    const std::size_t b = bytes.find("B.TXT") - 38;  // the second entry
    const std::size_t b_var = b + 56;                // its variable part
    auto changed = [&](std::size_t at, char to, bool sum_again) {
        std::string s = bytes;
        s[at] = to;
        if (sum_again) {
            const std::size_t var = con::archives::le(s, b + 51, 2);
            s[b + 54] = s[b + 55] = 0;
            const uint16_t crc = con::archives::crc16(std::string_view(s).substr(b, 56 + var));
            s[b + 54] = static_cast<char>(crc & 0xFF);
            s[b + 55] = static_cast<char>(crc >> 8);
        }
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string left_out;
    };
    const std::string after_a = "the rest of the archive after A.TXT: ";
    const Case cases[] = {
        {"its DOS name", changed(b + 38, 'C', false),
         after_a + "an entry's header CRC does not agree\n"},
        {"its long name", changed(b_var + 4, 'x', false),
         after_a + "an entry's header CRC does not agree\n"},
        {"its pointer to the next", changed(b + 7, 0x7F, false),
         after_a + "an entry's header CRC does not agree\n"},
        {"a long name longer than the part", changed(b_var, '\x30', true),
         after_a + "a malformed header\n"},
        {"a type never written", changed(b + 4, 3, true),
         after_a + "an entry of an unknown type\n"},
        {"its variable part cut", bytes.substr(0, b_var + 5),
         after_a + "the archive is cut short\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const con::Archive a = con::read_archive(write(c.bytes));
        EXPECT_EQ(left_out(a), c.left_out);
        EXPECT_EQ(listing(a), "A.TXT=first");
    }
    // The first entry damaged: nothing of the archive can be read.
    std::string first = bytes;
    first[34 + 40] ^= 1;
    EXPECT_THROW(con::read_archive(write(first)), con::ArchiveError);
}

// The long name, bounded by its own length and cut at a NUL, stands for
// the DOS name; an empty one leaves the DOS name.
TEST_F(Zoo, LongNamesStandForTheDosName) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"", "DOSNAME.TXT"},
        {"A Longer Name.txt", "A Longer Name.txt"},
        {"Cut Here.txt\0and not this"s, "Cut Here.txt"},
        {"\0"s, "DOSNAME.TXT"},
    };
    for (const auto& [long_name, expected] : cases) {
        SCOPED_TRACE(expected);
        const con::Archive a = con::read_archive(
            write(vtest::zoo_archive({{"DOSNAME.TXT", "bytes", 0, false, long_name}})));
        EXPECT_EQ(left_out(a), "");
        EXPECT_EQ(contents(a, expected), "bytes");
    }
}

// What cannot be read is left out and named, every other entry read: a
// method ZOO's unpacker lacks, a name of nothing, and a long name that
// climbs out of the pack or goes into a folder.
TEST_F(Zoo, EntriesLeftOutAndNamed) {
    struct Case {
        vtest::ZooFile file;
        std::string left_out;
    };
    const Case cases[] = {
        {{"ODD.TXT", "odd", 3}, "ODD.TXT: it is packed by a method murvex cannot unpack (3)\n"},
        {{"", "nameless", 0}, "entry 1: its name cannot be read\n"},
        {{"UP.ANS", "up", 0, false, "../../UP.ANS"},
         "../../UP.ANS: its name leads out of the archive (..)\n"},
        {{"DEEP.ANS", "deep", 0, false, "SUB/DEEP.ANS"},
         "SUB/: a folder inside the pack, not listed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.name);
        const con::Archive a =
            con::read_archive(write(vtest::zoo_archive({c.file, {"LAST.TXT", "last", 1}})));
        EXPECT_EQ(left_out(a), c.left_out);
        EXPECT_EQ(listing(a), "LAST.TXT=last");
    }
}

}  // namespace
}  // namespace archive_tests
