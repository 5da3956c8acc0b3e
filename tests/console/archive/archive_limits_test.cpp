// Hostile archives against the reader's limits: sizes, counts, budgets,
// a 7z header counted before it is unpacked, and a ZIP's files read again
// when opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/archive/archive.h"
#include "console/archive/archive_fixture.h"
#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/lh5_encode.h"
#include "support/lha_encode.h"
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace {

using namespace archive_tests;

TEST_F(Archive, LimitsStopAHostileArchive) {
    // A bomb: a small entry that declares 1,000 bytes and unpacks to 2 GiB.
    // It is unpacked up to a file's most, then passed over unread.
    const fs::path bomb = dir.path() / "bomb.zip";
    vtest::make_zip_bomb(bomb, "BOMB.ANS", 2048, 1000);
    EXPECT_LT(fs::file_size(bomb), 3u << 20);
    con::Archive a = con::read_archive(bomb);
    EXPECT_EQ(listing(a), "");
    EXPECT_EQ(left_out(a), "BOMB.ANS: it unpacks to more than 1 MiB\n");

    // Each limit at its edge, made small.
    struct Case {
        const char* limit;
        con::ArchiveLimits limits;
        const char* listed;
        const char* left;
    } cases[] = {
        {"entries",
         {3, 1000, 10000},
         "A.ANS=aaaa B.ANS=bbbbb C.ANS=cccccc",
         "the rest of the archive after C.ANS: more than 3 entries\n"},
        {"a file",
         {100, 5, 10000},
         "A.ANS=aaaa B.ANS=bbbbb",
         "C.ANS: it unpacks to more than 5 bytes\nD.ANS: it unpacks to more than 5 bytes\n"},
    };
    for (const auto& c : cases) {
        a = zip_of(
            dir, {{"A.ANS", "aaaa"}, {"B.ANS", "bbbbb"}, {"C.ANS", "cccccc"}, {"D.ANS", "ddddddd"}},
            c.limits);
        EXPECT_EQ(listing(a), c.listed) << c.limit;
        EXPECT_EQ(left_out(a), c.left) << c.limit;
    }
}

// A script that makes pack.dat, a tar opened with `how` of one-byte entries,
// each named by the Python expression `name` of i, with `header` setting
// more of its header.
std::string one_byte_tar(const std::string& how, int entries, const std::string& name,
                         const std::string& header = "") {
    return "import io, tarfile\nwith tarfile.open('pack.dat', " + how +
           ") as t:\n    for i in range(" + std::to_string(entries) +
           "):\n        info = tarfile.TarInfo(" + name + ")\n        " + header +
           "\n        info.size = 1\n        t.addfile(info, io.BytesIO(b'x'))\n";
}

// Everything the reading unpacks counts: file data, and names and headers,
// whether the format packs them with the files (a compressed tar) or on
// their own (a 7z's header). Each bomb is stopped at the total, made small.
TEST_F(Archive, NamesHeadersAndDataAllCountTowardsTheTotal) {
    struct Case {
        const char* bomb;
        std::string script;  // makes pack.dat in dir
        std::size_t total;
        int entries;  // in the archive
        // Whether its reads and seeks are bounded by the total alone: a
        // ZIP's entries are each sought out.
        bool bounded = true;
    } cases[] = {
        // Each entry's data fits; together they do not.
        {"data",
         R"(
import zipfile
with zipfile.ZipFile('pack.dat', 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(8):
        z.writestr('D%d.ANS' % i, bytes(100000))
)",
         250000, 8, false},
        // Headers that unpack to far more than the data: pax records of a
        // tar.xz, and GNU long names of a tar.gz.
        {"pax headers",
         one_byte_tar("'w:xz', format=tarfile.PAX_FORMAT", 40, "'P%02d.ANS' % i",
                      "info.pax_headers = {'comment': 'x' * 65536}"),
         256 << 10, 40},
        {"long names",
         one_byte_tar("'w:gz', format=tarfile.GNU_FORMAT", 60,
                      "'/'.join(['%02d' % i + 'n' * 200] * 19) + '.ANS'"),
         64 << 10, 60},
        // Names kept, each 3 KB: the directory's copy counted as it is
        // walked, the local headers' as each entry is found.
        {"names in a ZIP",
         R"(
import zipfile
with zipfile.ZipFile('pack.dat', 'w') as z:
    for i in range(100):
        z.writestr('/'.join('n' * 1500) + '%04d.ANS' % i, b'')
)",
         500000, 100, false},
        // Empty entries: nothing but headers and names, the ZIP's 1 MB list
        // of them read at once by the library.
        {"empty entries",
         R"(
import zipfile
with zipfile.ZipFile('pack.dat', 'w') as z:
    for i in range(20000):
        z.writestr('E%05d.ANS' % i, b'')
)",
         64 << 10, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bomb);
        vtest::python(dir.path(), c.script);
        const std::string too_much =
            "the archive unpacks to more than " + std::to_string(c.total) + " bytes";
        // Each read hands over a block at most: the reading stops within a
        // few blocks (and the seeks around them) of the total, even inside
        // the one header read that takes in a ZIP's whole list of entries.
        con::ArchiveReads reads;
        auto blocks = std::make_shared<int>(0);
        reads.before_read = [blocks] { ++*blocks; };
        try {
            const con::Archive a =
                con::read_archive(dir.path() / "pack.dat", {100000, 1u << 20, c.total}, reads);
            ASSERT_FALSE(a.left_out.empty()) << "read whole";
            EXPECT_EQ(a.left_out.back().why, too_much);
            EXPECT_LT(a.files.size(), static_cast<std::size_t>(c.entries));
        } catch (const con::ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), too_much);
        }
        if (c.bounded) {
            EXPECT_LE(*blocks, static_cast<int>(c.total / con::FileReader::block) + 8);
        }
        // Within a budget that holds it all, the same archive is read whole.
        const con::Archive whole =
            con::read_archive(dir.path() / "pack.dat", {100000, 1u << 20, 64u << 20});
        for (const con::LeftOut& l : whole.left_out)  // the long names' folders only
            EXPECT_EQ(l.why, "a folder inside the pack, not listed") << l.what;
    }
}

// An entry left out for its size is passed over, not unpacked: files too
// big to keep, which together pass the budget, hide nothing after them, in
// each reader. A compressed tar is the exception the budget must see: its
// stream is unpacked through them to reach the next header, and counts.
TEST_F(Archive, AnEntryLeftOutIsPassedOverUnread) {
    const con::ArchiveLimits limits{100, 50000, 250000};
    const std::string big = noise(300000);  // twice over the budget
    std::vector<std::string> pictures;
    for (uint32_t i = 0; i < 3; ++i) pictures.push_back(art_words(10000, 40 + i));
    const char* names[] = {"BIG1.BIN", "BIG2.BIN", "P1.ANS", "P2.ANS", "P3.ANS"};
    auto bytes_of = [&](std::size_t i) { return i < 2 ? big : pictures[i - 2]; };
    const std::string both_big =
        "BIG1.BIN: it unpacks to more than 50000 bytes\n"
        "BIG2.BIN: it unpacks to more than 50000 bytes\n";

    std::vector<PackFile> zip_files;
    std::vector<vtest::LhaFile> lh1, lh5;
    for (std::size_t i = 0; i < 5; ++i) {
        zip_files.push_back({names[i], bytes_of(i), i < 2 ? 0 : 8});
        lh1.push_back({names[i], bytes_of(i), i >= 2});
        // Stored beside -lh5- only: the library's reading, not ours.
        if (i < 2)
            lh5.push_back({names[i], bytes_of(i), false});
        else
            lh5.push_back({names[i], bytes_of(i), true, "-lh5-", vtest::lh5(bytes_of(i))});
    }
    vtest::make_zip(dir.path() / "pack.zip", zip_files);
    vtest::make_lha_lh1(dir.path() / "lh1.lzh", lh1);
    vtest::make_lha_lh1(dir.path() / "lh5.lzh", lh5);
    for (std::size_t i = 0; i < 3; ++i)
        std::ofstream(dir.path() / ("p" + std::to_string(i)), std::ios::binary) << pictures[i];
    std::ofstream(dir.path() / "big.bin", std::ios::binary) << big;
    vtest::python(dir.path(), R"(
import io, tarfile
big = open('big.bin', 'rb').read()
for tar, mode in [('pack.tar', 'w'), ('pack.tgz', 'w:gz')]:
    with tarfile.open(tar, mode) as t:
        for name, data in [('BIG1.BIN', big), ('BIG2.BIN', big)] + [
                ('P%d.ANS' % (i + 1), open('p%d' % i, 'rb').read()) for i in range(3)]:
            info = tarfile.TarInfo(name); info.size = len(data); t.addfile(info, io.BytesIO(data))
)");
    struct Case {
        const char* file;
        std::size_t listed;
        std::string left;
    } cases[] = {
        {"pack.zip", 3, both_big},
        {"lh1.lzh", 3, both_big},  // our own reader
        {"lh5.lzh", 3, both_big},
        {"pack.tar", 3, both_big},
        {"pack.tgz", 0,
         "BIG1.BIN: it unpacks to more than 50000 bytes\n"
         "the rest of the archive after BIG1.BIN: the archive unpacks to more than 250000 "
         "bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const con::Archive a = con::read_archive(dir.path() / c.file, limits);
        EXPECT_EQ(left_out(a), c.left);
        ASSERT_EQ(a.files.size(), c.listed);
        for (std::size_t i = 0; i < c.listed; ++i)
            EXPECT_EQ(contents(a, names[i + 2]), pictures[i]) << names[i + 2];
    }
}

// A file that unpacks past a file's most where its header gives no size
// is left out at one byte over, and one of exactly that many bytes is kept:
// a ZIP written as a stream, each size in a descriptor after the data, its
// directory's end lost, so read in order (where a directory says less than
// the data, the library finds the lie itself, but only at the entry's end).
TEST_F(Archive, AFileOneByteOverItsMostIsLeftOutWhileItUnpacks) {
    vtest::python(dir.path(), R"(
import struct, zlib
out = b''
for name, size in [(b'EDGE.ANS', 5000), (b'OVER.ANS', 5001)]:
    plain = bytes(i % 251 for i in range(size))
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = c.compress(plain) + c.flush()
    crc = zlib.crc32(plain)
    out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 8, 8, 0, 0, 0, 0, 0, len(name), 0) + name
    out += data + struct.pack('<IIII', 0x08074b50, crc, len(data), size)
# A directory begins where the entries end; its end record is lost.
open('stream.zip', 'wb').write(out + struct.pack('<I', 0x02014b50) + bytes(42))
)");
    const con::Archive a = con::read_archive(dir.path() / "stream.zip", {100, 5000, 1u << 20});
    EXPECT_EQ(left_out(a), "OVER.ANS: it unpacks to more than 5000 bytes\n");
    ASSERT_EQ(a.files.size(), 1u);
    EXPECT_EQ(contents(a, "EDGE.ANS").size(), 5000u);
}

// Small pictures in formats the library reads from the file as it stands
// (an LHA of -lh5-, a tar): the bytes it reads count once, however far
// ahead it reads them and whenever it consumes them, so a pack of pictures
// just under the budget opens whole and one just over it does not.
TEST_F(Archive, WhatTheLibraryReadsCountsOnce) {
    std::vector<vtest::LhaFile> lha;
    for (int i = 0; i < 200; ++i) {
        const std::string bytes = art_words(3000 + i, 60 + i);
        lha.push_back(
            {"P" + std::to_string(100 + i) + ".ANS", bytes, true, "-lh5-", vtest::lh5(bytes)});
        std::ofstream(dir.path() / lha.back().name, std::ios::binary) << bytes;
    }
    vtest::make_lha_lh1(dir.path() / "pack.lzh", lha);
    vtest::python(dir.path(), R"(
import tarfile
with tarfile.open('pack.tar', 'w', format=tarfile.GNU_FORMAT) as t:
    for i in range(200):
        t.add('P%d.ANS' % (100 + i))
)");
    constexpr std::size_t data = 200 * 3000 + 199 * 200 / 2;
    // A tar's headers are 512 bytes, and its data padded to 512.
    const struct {
        const char* file;
        std::size_t whole;
    } cases[] = {{"pack.lzh", data + 200 * 64}, {"pack.tar", data + 200 * 1100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const con::Archive whole =
            con::read_archive(dir.path() / c.file, {1000, 1u << 20, c.whole});
        EXPECT_EQ(left_out(whole), "");
        EXPECT_EQ(whole.files.size(), 200u);
        const con::Archive cut = con::read_archive(dir.path() / c.file, {1000, 1u << 20, data});
        ASSERT_FALSE(cut.left_out.empty());
        EXPECT_EQ(cut.left_out.back().why,
                  "the archive unpacks to more than " + std::to_string(data) + " bytes");
    }
}

// A ZIP's budget is what it unpacks: its files' data, its names and
// headers; not its packed data, nor the blocks read again around each seek.
// A pack just under the total opens whole, one just over it does not. The
// bytes read from the file are bounded apart, at twice the total and 1 MiB: entries of
// empty deflate blocks unpack to nothing however long they are.
TEST_F(Archive, AZipsBudgetIsWhatItUnpacksAndItsReadsAreBoundedApart) {
    std::vector<PackFile> pictures;
    for (int i = 0; i < 40; ++i)
        pictures.push_back({"P" + std::to_string(100 + i) + ".ANS", noise(30000)});
    const fs::path zip = dir.path() / "pack.zip";
    vtest::make_zip(zip, pictures);
    // 1,200,000 bytes of data; names, directory and local headers 3,440.
    const con::Archive whole = con::read_archive(zip, {100, 1u << 20, 1204000});
    EXPECT_EQ(whole.files.size(), 40u);
    EXPECT_EQ(left_out(whole), "");
    EXPECT_EQ(contents(whole, "P139.ANS"), pictures.back().bytes);
    const con::Archive cut = con::read_archive(zip, {100, 1u << 20, 1200000});
    ASSERT_FALSE(cut.left_out.empty());
    EXPECT_EQ(cut.left_out.back().why, "the archive unpacks to more than 1200000 bytes");
    EXPECT_EQ(cut.files.size(), 39u);

    vtest::python(dir.path(), R"(
import struct
data = b'\x00\x00\x00\xff\xff' * 20000 + b'\x03\x00'
local, central = b'', b''
for i in range(40):
    name = b'E%d.ANS' % i
    central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, 0, len(data), 0,
                           len(name), 0, 0, 0, 0, 0, len(local)) + name
    local += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0, 0, len(data), 0, len(name),
                         0) + name + data
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 40, 40, len(central), len(local), 0)
open('empty.zip', 'wb').write(local + central + end)
)");
    const con::Archive empty =
        con::read_archive(dir.path() / "empty.zip", {100, 1u << 20, 256u << 10});
    ASSERT_FALSE(empty.left_out.empty());
    EXPECT_EQ(empty.left_out.back().why, "more than 1572864 bytes read from the archive");
    EXPECT_LT(empty.files.size(), 20u);
    EXPECT_EQ(con::read_archive(dir.path() / "empty.zip").files.size(), 40u);
}

// A 7z's header lists every entry, and the library unpacks it whole before
// the first: its size counts before it is unpacked, and one too big is
// refused without being unpacked.
TEST_F(Archive, ASevenZipHeaderCountsBeforeItIsUnpacked) {
    if (!vtest::have_command("7z")) GTEST_SKIP() << "7z is not installed";
    vtest::python(dir.path(), R"(
import os
os.mkdir('many')
for i in range(3000):
    open('many/E%04d.ANS' % i, 'w').close()
)");
    ASSERT_EQ(vtest::shell(dir.path() / "many", "7z a -t7z ../many.7z ."), 0);
    const fs::path many = dir.path() / "many.7z";
    ASSERT_LT(fs::file_size(many), 16u << 10) << "the header is packed";
    try {
        con::read_archive(many, {100000, 1u << 20, 16u << 10});
        ADD_FAILURE() << "read";
    } catch (const con::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()), "the archive unpacks to more than 16384 bytes");
    }
    EXPECT_EQ(con::read_archive(many).files.size(), 3000u);
}

// A ZIP's files are checked at start and left in the archive, unpacked
// again each time one is opened: from the file that was listed, held open,
// and only while it still unpacks to what it did. Other formats keep theirs.
TEST_F(Archive, AZipsFilesAreUnpackedWhenOpened) {
    const fs::path zip = dir.path() / "pack.zip";
    const std::string picture = noise(5000);
    vtest::make_zip(zip, {{"A.ANS", "first"}, {"B.ANS", picture, 0}, {"C.ANS", "last"}});
    const con::Archive a = con::read_archive(zip);
    EXPECT_TRUE(a.find("B.ANS")->bytes.empty());
    EXPECT_EQ(a.find("B.ANS")->size, picture.size());
    EXPECT_EQ(listing(a), "A.ANS=first B.ANS=5000 bytes C.ANS=last");
    EXPECT_EQ(contents(a, "B.ANS"), picture);

    // Another file put at its path: the listed one is still read.
    const std::string bytes = vtest::read_file(zip);
    fs::rename(zip, dir.path() / "old.zip");
    vtest::make_zip(zip, {{"A.ANS", "other"}, {"B.ANS", "other"}, {"C.ANS", "other"}});
    EXPECT_EQ(contents(a, "A.ANS"), "first");

    // The listed file rewritten where it lies, as another sound archive:
    // its files no longer unpack to what was checked, and cannot be opened.
    std::ofstream(dir.path() / "old.zip", std::ios::binary | std::ios::trunc)
        << vtest::read_file(zip);
    EXPECT_EQ(a.open("B.ANS"), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(contents(a, "C.ANS"), "(cannot be opened: Input/output error)");
    std::ofstream(dir.path() / "old.zip", std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(contents(a, "C.ANS"), "last");

    // Each file's bytes changed where they lie, not their sizes, their CRCs
    // made to agree: a sound archive whose files only the CRCs taken at
    // start know to be others.
    std::string changed = picture;
    changed[2500] ^= 1;
    vtest::make_zip(zip, {{"A.ANS", "FIRST"}, {"B.ANS", changed, 0}, {"C.ANS", "LAST"}});
    ASSERT_EQ(fs::file_size(zip), bytes.size());
    {
        std::fstream over(dir.path() / "old.zip", std::ios::binary | std::ios::in | std::ios::out);
        over << vtest::read_file(zip);
    }
    for (const char* name : {"A.ANS", "B.ANS", "C.ANS"})
        EXPECT_EQ(contents(a, name), "(cannot be opened: Input/output error)") << name;

    // A tar.gz cannot be sought in: its files are kept from the start.
    vtest::python(dir.path(), R"(
import io, tarfile
with tarfile.open('pack.tgz', 'w:gz') as t:
    i = tarfile.TarInfo('A.ANS'); i.size = 4; t.addfile(i, io.BytesIO(b'kept'))
)");
    const con::Archive t = con::read_archive(dir.path() / "pack.tgz");
    EXPECT_EQ(t.find("A.ANS")->bytes, "kept");
    EXPECT_EQ(t.source, nullptr);
}

}  // namespace
