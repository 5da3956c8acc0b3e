// ARJ archives made by Debian's arj, read entry for entry against the files
// packed: every method, damage caught by the headers' and the entries'
// CRC-32, the volumes of a multi-volume archive, encrypted entries, and the
// limits every archive is read within.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "console/archive/decoders/unarj.h"

namespace archive_tests {
namespace {

std::string art_text(std::size_t n) { return art_words(n, 7, "ansi", " "); }

void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files packed, by name.
std::map<std::string, std::string> pack_files() {
    return {
        {"ART.ANS", art_text(70000)},  // past the window, and more than one block
        {"NOISE.BIN", noise(20000)},   // packed worse than stored: kept stored
        {"RUNS.TXT", std::string(40000, '\xdb') + "end"},
        {"SMALL.TXT", "hi\r\n"},
        {"EMPTY.DIZ", ""},
    };
}

using namespace std::string_literals;

std::string le(uint32_t v, int n) {
    std::string s;
    // Bytes past the fourth are zero: a 32-bit value shifted by 32 is no number.
    for (int i = 0; i < n; ++i) s += static_cast<char>(i < 4 ? v >> (8 * i) : 0);
    return s;
}

// An ARJ header written byte by byte, closed by its CRC-32 and no extended
// header: what arj writes cannot be made to lie.
std::string arj_header(const std::string& name, uint8_t type, uint8_t method, uint32_t packed,
                       uint32_t size, uint32_t crc) {
    std::string basic = "\x1e\x0b\x01\x02\x00"s;  // its fields' length, versions, host, flags
    basic += static_cast<char>(method);
    basic += static_cast<char>(type);
    basic += '\0' + le(0, 4) + le(packed, 4) + le(size, 4) + le(crc, 4) + le(0, 6);
    basic += name + '\0' + '\0';
    const uint32_t sum = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(basic.data()), static_cast<uInt>(basic.size())));
    return "\x60\xea"s + le(static_cast<uint32_t>(basic.size()), 2) + basic + le(sum, 4) + le(0, 2);
}

class Arj : public Archive {
protected:
    void SetUp() override {
        Archive::SetUp();
        if (!vtest::have_command("arj")) GTEST_SKIP() << "arj is not installed";
        for (const auto& [name, bytes] : pack_files()) write(dir.path() / "in" / name, bytes);
    }
    // The files packed by `arj a` with `options` into `name`.
    fs::path pack(const std::string& name, const std::string& options) {
        const fs::path arj = dir.path() / name;
        EXPECT_EQ(vtest::shell(dir.path() / "in", "arj a -y " + options + " ../" + name + " '*.*'"),
                  0);
        return arj;
    }
};

TEST_F(Arj, EachMethodReadsEntryForEntry) {
    for (const char* method : {"-m0", "-m1", "-m2", "-m3", "-m4"}) {
        SCOPED_TRACE(method);
        const con::Archive a =
            con::read_archive(pack(std::string("pack") + method + ".arj", method));
        EXPECT_EQ(left_out(a), "");
        const auto files = pack_files();
        ASSERT_EQ(a.files.size(), files.size());
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(contents(a, name) == bytes);
        }
    }
}

TEST_F(Arj, FoldersAreReadAsTheirPathsSay) {
    write(dir.path() / "in" / "PACK" / "SUB" / "DEEP.ANS", "deep");
    write(dir.path() / "in" / "PACK" / "TOP.ANS", "top");
    ASSERT_EQ(vtest::shell(dir.path() / "in", "arj a -y -r ../tree.arj PACK"), 0);
    const con::Archive a = con::read_archive(dir.path() / "tree.arj");
    // The one top folder is the directory; the folder below it is named.
    EXPECT_EQ(listing(a), "TOP.ANS=top");
    EXPECT_EQ(left_out(a), "PACK/SUB/: a folder inside the pack, not listed\n");
}

// A byte of an entry's data flipped, in each method: the decoder or the
// entry's CRC-32 catches it, and the entries after it are still read.
TEST_F(Arj, AFlippedByteInDataLeavesOnlyItsEntryOut) {
    for (const char* method : {"-m0", "-m1", "-m4"}) {
        SCOPED_TRACE(method);
        const fs::path arj = pack(std::string("flip") + method + ".arj", method);
        std::string bytes = slurp(arj);
        // ART.ANS comes first: a byte well into its data.
        const std::size_t at = bytes.find("ART.ANS");
        ASSERT_NE(at, std::string::npos);
        for (std::size_t into : {200u, 3000u}) {
            std::string damaged = bytes;
            damaged[at + into] = static_cast<char>(damaged[at + into] ^ 0x20);
            write(arj, damaged);
            const con::Archive a = con::read_archive(arj);
            EXPECT_TRUE(left_out(a).starts_with("ART.ANS: its data is damaged")) << left_out(a);
            EXPECT_EQ(a.files.size(), pack_files().size() - 1);
            EXPECT_EQ(contents(a, "RUNS.TXT"), pack_files()["RUNS.TXT"]);
        }
    }
}

TEST_F(Arj, DamagedOrCutHeadersAreCaught) {
    const std::string bytes = slurp(pack("hdr.arj", "-m1"));
    const fs::path arj = dir.path() / "damaged.arj";
    const std::size_t local = bytes.find("\x60\xea", 4);
    struct Case {
        const char* what;
        std::string bytes;
        const char* refused;    // the whole archive's refusal, or null
        const char* rest;       // else why the rest after the entries read is left out
        const char* also = "";  // and what else is left out
    };
    std::string main_flipped = bytes, local_flipped = bytes, last_flipped = bytes;
    main_flipped[10] ^= 1;  // the main header's date
    local_flipped[local + 10] ^= 1;
    const std::size_t last = bytes.rfind("\x60\xea", bytes.size() - 5);
    last_flipped[last + 10] ^= 1;
    const Case cases[] = {
        {"first local header", local_flipped, "cannot be read (a header's CRC does not agree)",
         nullptr},
        {"last local header", last_flipped, nullptr, "a header's CRC does not agree"},
        {"cut in the first entry's data", bytes.substr(0, bytes.find("ART.ANS") + 3000), nullptr,
         "the archive is cut short", "ART.ANS: its data is cut short\n"},
        {"end marker gone", bytes.substr(0, bytes.size() - 4), nullptr, "the archive is cut short"},
        {"cut in the last local header", bytes.substr(0, last + 10), nullptr,
         "the archive is cut short"},
    };
    // A main header whose CRC does not agree is no ARJ's: a text picture may
    // begin with the mark and a size.
    write(arj, main_flipped);
    EXPECT_THROW(con::read_archive(arj), con::NotAnArchive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(arj, c.bytes);
        if (c.refused) {
            try {
                con::read_archive(arj);
                ADD_FAILURE() << "read";
            } catch (const con::ArchiveError& e) {
                EXPECT_EQ(std::string(e.what()), c.refused);
            }
            continue;
        }
        const con::Archive a = con::read_archive(arj);
        ASSERT_FALSE(a.left_out.empty());
        EXPECT_TRUE(a.left_out.back().rest);
        EXPECT_EQ(a.left_out.back().why, c.rest);
        EXPECT_NE(left_out(a).find(c.also), std::string::npos) << left_out(a);
    }
}

// A stored entry is its data as it stands: data shorter than the size its
// header gives is damaged, even where its CRC is the data's own.
TEST_F(Arj, AStoredEntryShorterThanItsSizeIsLeftOut) {
    const std::string data = "0123456789";
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const fs::path arj = dir.path() / "short.arj";
    write(arj, arj_header("S.ARJ", 2, 0, 0, 0, 0) +
                   arj_header("SHORT.TXT", 0, 0, data.size(), 20, crc) + data + "\x60\xea\0\0"s);
    EXPECT_EQ(left_out(con::read_archive(arj)),
              "SHORT.TXT: its data is damaged (its sizes do not agree)\n");
}

// Names that are the folder they stand in (".", "./", DOS's "\") hold no
// file to list, and are named as left out, not passed over in silence.
TEST_F(Arj, ANameOfNoFileIsLeftOutAndNamed) {
    const std::string data = "x";
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    std::string bytes = arj_header("S.ARJ", 2, 0, 0, 0, 0);
    for (const char* name : {".", "./", "\\", "OK.TXT"})
        bytes += arj_header(name, 0, 0, 1, 1, crc) + data;
    const fs::path arj = dir.path() / "names.arj";
    write(arj, bytes + "\x60\xea\0\0"s);
    const con::Archive a = con::read_archive(arj);
    EXPECT_EQ(left_out(a),
              ".: its name names no file\n./: its name names no file\n/: its name names no file\n");
    EXPECT_EQ(listing(a), "OK.TXT=x");
}

TEST_F(Arj, AnArchiveOfSeveralVolumesIsRefusedAndItsLastVolumeSaysWhy) {
    write(dir.path() / "in" / "BIG.BIN", noise(120000));
    ASSERT_EQ(vtest::shell(dir.path() / "in", "arj a -y -m0 -v50K ../vol.arj BIG.BIN"), 0);
    try {
        con::read_archive(dir.path() / "vol.arj");
        ADD_FAILURE() << "the first volume was read";
    } catch (const con::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "an ARJ archive of several volumes: murvex reads only an archive in one file");
    }
    const con::Archive last = con::read_archive(dir.path() / "vol.a02");
    EXPECT_EQ(left_out(last), "BIG.BIN: it is split across the archive's volumes\n");
}

TEST_F(Arj, AnEncryptedEntryIsLeftOutAndNamed) {
    write(dir.path() / "in" / "SECRET.ANS", art_text(5000));
    ASSERT_EQ(vtest::shell(dir.path() / "in", "arj a -y -gvork ../secret.arj SECRET.ANS"), 0);
    ASSERT_EQ(vtest::shell(dir.path() / "in", "arj a -y ../secret.arj SMALL.TXT"), 0);
    const con::Archive a = con::read_archive(dir.path() / "secret.arj");
    EXPECT_EQ(left_out(a), "SECRET.ANS: it is encrypted\n");
    EXPECT_EQ(listing(a), "SMALL.TXT=hi\r\n");
}

TEST_F(Arj, TheLimitsHold) {
    const fs::path arj = pack("limits.arj", "-m1");
    struct Case {
        const char* what;
        con::ArchiveLimits limits;
        std::string expected;  // what is left out
    };
    con::ArchiveLimits one_file, few_entries, small_total;
    one_file.file_bytes = 50000;
    few_entries.entries = 2;
    small_total.total_bytes = 100000;
    const Case cases[] = {
        {"a file over its most", one_file, "ART.ANS: it unpacks to more than 50000 bytes\n"},
        {"more entries than the most", few_entries, "more than 2 entries"},
        {"more unpacked than the budget", small_total,
         "the archive unpacks to more than 100000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const con::Archive a = con::read_archive(arj, c.limits);
        EXPECT_NE(left_out(a).find(c.expected), std::string::npos) << left_out(a);
        // Nothing past the budget is unpacked, let alone kept.
        uint64_t kept = 0;
        for (const con::PackedFile& f : a.files) kept += f.size;
        EXPECT_LE(kept, c.limits.total_bytes);
    }
    // Entries whose data is read and unpacks to nothing: the bytes read
    // from the file stop the reading, 1 MiB and twice the budget.
    con::ArchiveLimits little;
    little.total_bytes = 1000000;
    std::string junk = arj_header("J.ARJ", 2, 0, 0, 0, 0);
    const std::size_t size = 400000;
    for (int i = 0; i < 5; ++i) {
        const std::string data = noise(2 * size);
        junk += arj_header("JUNK" + std::to_string(i), 0, 1, data.size(), size, 0) + data;
    }
    write(arj, junk + "\x60\xea\0\0"s);
    const con::Archive a = con::read_archive(arj, little);
    EXPECT_NE(left_out(a).find("JUNK0: its data is damaged"), std::string::npos);
    ASSERT_FALSE(a.left_out.empty());
    EXPECT_EQ(a.left_out.back().why, "more than 3048576 bytes read from the archive");

    // Packed data far larger than the file it makes is not read at all.
    std::string liars = arj_header("L.ARJ", 2, 0, 0, 0, 0);
    for (int i = 0; i < 5; ++i)
        liars += arj_header("LIAR" + std::to_string(i), 0, 0, 800000, 1000, 0) + noise(800000);
    write(arj, liars + "\x60\xea\0\0"s);
    const con::Archive b = con::read_archive(arj, little);
    EXPECT_EQ(b.left_out.size(), 5u);
    EXPECT_EQ(b.left_out.back().what + ": " + b.left_out.back().why,
              "LIAR4: its data is damaged (its sizes do not agree)");
}

// The decoder alone: a stream cut anywhere ends early, never past the size.
TEST(Unarj, ACutStreamEndsEarlyAndNeverPassesTheSize) {
    if (!vtest::have_command("arj")) GTEST_SKIP() << "arj is not installed";
    TempDir dir;
    const std::string input = art_text(30000);
    write(dir.path() / "ART.ANS", input);
    for (int method : {1, 4}) {
        SCOPED_TRACE(method);
        const std::string name = "m" + std::to_string(method) + ".arj";
        ASSERT_EQ(vtest::shell(dir.path(),
                               "arj a -y -m" + std::to_string(method) + " " + name + " ART.ANS"),
                  0);
        const std::string arj = slurp(dir.path() / name);
        // The data follows the local header: its fixed fields, names, CRC and
        // the extended headers' end.
        const std::size_t local = arj.find("\x60\xea", 4);
        const std::size_t size =
            static_cast<uint8_t>(arj[local + 2]) | static_cast<uint8_t>(arj[local + 3]) << 8;
        const std::size_t data = local + 4 + size + 4 + 2;
        const std::string packed = arj.substr(data, arj.size() - 4 - data);
        std::string out, why;
        ASSERT_TRUE(con::unarj(packed, input.size(), method, out, why)) << why;
        EXPECT_TRUE(out == input);
        EXPECT_FALSE(
            con::unarj(packed.substr(0, packed.size() / 2), input.size(), method, out, why));
        EXPECT_EQ(why, "the stream ends early");
        EXPECT_LE(out.size(), input.size());
        EXPECT_FALSE(con::unarj(packed, std::size_t(1) << 40, method, out, why));
        EXPECT_EQ(out.size(), input.size());
    }
}

}  // namespace
}  // namespace archive_tests
