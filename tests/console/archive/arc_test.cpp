// ARC archives packed by the tests' own packers (tests/support/arc_encode):
// the decoder gives back what was packed by runs, squeezing, crunching and
// squashing, Debian's nomarch reads the packers' archives as we do, and the
// archive reader reads them entry for entry, leaving out what it cannot
// unpack and catching damage by each entry's CRC-16.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "console/archive/decoders/unarc.h"
#include "support/arc_encode.h"

namespace archive_tests {
namespace {

std::string art_text(std::size_t n) { return art_words(n, 11, "\x90\x90\x90\x90"); }

std::vector<Input> inputs() {
    return {
        {"EMPTY.TXT", ""},
        {"ONE.TXT", "\x90"},
        // Past the widest code: the table fills and stays full.
        {"ART.ANS", art_text(200000)},
        {"NOISE.BIN", noise(40000)},
        {"RUNS.TXT", std::string(3000, '\xdb') + std::string(700, '\x90') + "end"},
    };
}

TEST(Unarc, WhatWasPackedComesBack) {
    for (int method : {3, 4, 8, 9}) {
        for (const Input& in : inputs()) {
            SCOPED_TRACE(std::to_string(method) + " " + in.name);
            const std::string packed = vtest::arc_pack(in.bytes, method);
            std::string out, why;
            ASSERT_TRUE(con::unarc(packed, in.bytes.size(), method, out, why)) << why;
            EXPECT_TRUE(out == in.bytes);
            if (in.bytes.size() > 1000) {
                EXPECT_FALSE(con::unarc(packed.substr(0, packed.size() / 2), in.bytes.size(),
                                        method, out, why));
                EXPECT_EQ(why, "the stream ends early");
                EXPECT_FALSE(con::unarc(packed, std::size_t(1) << 40, method, out, why));
                EXPECT_EQ(out.size(), in.bytes.size());
            }
        }
    }
}

// Codes of 9 bits, lowest bit first, as a squashed stream starts.
std::string nine_bit_codes(std::initializer_list<unsigned> codes) {
    std::string out;
    uint64_t acc = 0;
    int have = 0;
    for (unsigned c : codes) {
        acc |= uint64_t(c) << have;
        have += 9;
        for (; have >= 8; have -= 8, acc >>= 8) out += static_cast<char>(acc & 0xFF);
    }
    if (have > 0) out += static_cast<char>(acc & 0xFF);
    return out;
}

TEST(Unarc, MalformedStreamsAreRefusedSayingWhy) {
    struct Case {
        int method;
        std::string packed;
        const char* why;
    };
    const Case cases[] = {
        {9, nine_bit_codes({'a', 300}), "a code not yet defined"},
        {9, nine_bit_codes({300}), "a first code that is no byte"},
        {8, "\x0d" + nine_bit_codes({'a'}), "a code width other than 12 bits"},
        {3, "\x90\x05", "a run before any byte"},
        {5, "x", "an unknown method"},
        {4, std::string("\x01\x00\x05\x00\xff\xff", 6), "a node past the tree"},
        {4, "\x01\x01", "a tree of more than 256 nodes"},
        // A clear, then a clear code where a code was due: the slot of the
        // clear code takes the old code (259, "abc") before it, and 257,
        // defined again from it, closes a circle 257, 256, 259, 257 that
        // reading 257 would walk for ever. Codes after a clear start a
        // group of their own.
        {9, nine_bit_codes({'a', 'b', 257, 'c', 259, 256, 0, 0}) + nine_bit_codes({256, 'x', 257}),
         "a code that goes round in a circle"},
        // Nothing asked for: nothing written, whatever the stream holds.
        {9, nine_bit_codes({'a', 'b'}), nullptr},
        // One byte left where a code takes nine bits: the stream's end.
        {9, nine_bit_codes({'a'}).substr(0, 1), "the stream ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why ? c.why : "nothing");
        std::string out, why;
        if (!c.why) {
            EXPECT_TRUE(con::unarc(c.packed, 0, c.method, out, why));
            EXPECT_EQ(out, "");
            continue;
        }
        EXPECT_FALSE(con::unarc(c.packed, 100, c.method, out, why));
        EXPECT_EQ(why, c.why);
        EXPECT_LE(out.size(), 100u);
    }
}

class Arc : public Archive {
protected:
    fs::path write(const std::string& bytes) {
        const fs::path p = dir.path() / "PACK.ARC";
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        return p;
    }
};

TEST_F(Arc, NomarchReadsThePackersArchivesAsWeDo) {
    if (!vtest::have_command("nomarch")) GTEST_SKIP() << "nomarch is not installed";
    for (int method : {2, 3, 4, 8, 9}) {
        SCOPED_TRACE(method);
        std::vector<vtest::ArcFile> files;
        for (const Input& in : inputs()) files.push_back({in.name, in.bytes, method});
        const fs::path p = write(vtest::arc_archive(files));
        const con::Archive a = con::read_archive(p);
        EXPECT_EQ(left_out(a), "");
        for (const Input& in : inputs()) {
            SCOPED_TRACE(in.name);
            EXPECT_TRUE(contents(a, in.name) == in.bytes);
            ASSERT_EQ(vtest::shell(dir.path(), "nomarch -U -p PACK.ARC " + std::string(in.name) +
                                                   " > out 2>/dev/null"),
                      0);
            std::ifstream f(dir.path() / "out", std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(f), {}) == in.bytes);
        }
    }
}

TEST_F(Arc, WhatCannotBeReadIsLeftOutAndNamed) {
    std::string bytes = vtest::arc_archive({{"ART.ANS", art_text(20000), 8},
                                            {"SQ.ANS", "squeezed", 4},
                                            {"OLD.ANS", "crunched", 6},
                                            {"LAST.TXT", "last", 9}});
    struct Case {
        const char* what;
        std::string bytes;
        std::string left_out;
    };
    std::string flipped = bytes;
    flipped[29 + 1000] = static_cast<char>(flipped[29 + 1000] ^ 0x08);
    const std::string methods = "OLD.ANS: it is crunched by ARC 4, a method murvex cannot unpack\n";
    std::string stored = vtest::arc_archive({{"PLAIN.TXT", "plain text", 2}});
    stored[29 + 2] ^= 1;  // only the CRC can tell
    const Case cases[] = {
        {"whole", bytes, methods},
        {"stored data flipped", stored,
         "PLAIN.TXT: its data is damaged (the CRC does not agree)\n"},
        {"its data flipped", flipped, "ART.ANS: its data is damaged"},
        {"cut", bytes.substr(0, bytes.find("SQ.ANS") - 200), "ART.ANS: its data is cut short\n"},
        {"no end mark", bytes.substr(0, bytes.size() - 2), methods},
        // The folder it stands in: no file to list, but named.
        {"a dot for a name", vtest::arc_archive({{".", "dot", 2}, {"A.TXT", "a", 2}}),
         ".: its name names no file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const con::Archive a = con::read_archive(write(c.bytes));
        EXPECT_TRUE(left_out(a).starts_with(c.left_out)) << left_out(a);
    }
    EXPECT_EQ(listing(con::read_archive(write(bytes))),
              "ART.ANS=20000 bytes LAST.TXT=last SQ.ANS=squeezed");
}

}  // namespace
}  // namespace archive_tests
