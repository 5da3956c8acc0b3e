// Hostile archives against the reader's limits: sizes, counts, budgets,
// a 7z header counted before it is unpacked, lists too long to take whole,
// and a ZIP's files read again when opened.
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

#include "archive_fixture.h"
#include "console/archive/archive.h"
#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace {

using namespace archive_tests;

TEST_F(Archive, LimitsStopAHostileArchive) {
    // A bomb: a small entry that declares 1,000 bytes and unpacks to 2 GiB.
    // It is read up to the total limit, then the reading stops.
    const fs::path bomb = dir.path() / "bomb.zip";
    vtest::make_zip_bomb(bomb, "BOMB.ANS", 2048, 1000);
    EXPECT_LT(fs::file_size(bomb), 3u << 20);
    con::Archive a = con::read_archive(bomb);
    EXPECT_EQ(listing(a), "");
    EXPECT_EQ(left_out(a),
              "BOMB.ANS: it unpacks to more than 1 MiB\n"
              "the rest of the archive after BOMB.ANS: the archive unpacks to more than 32 MiB\n");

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

// A 7z of empty files written byte by byte, so that its header can be
// stored plain or packed by any coder, and can say what it likes: the call
// at the end, seven_zip(NAME, FILES, HOW, CLAIMED), is added by each case.
constexpr const char* seven_zip_writer = R"(
import lzma, struct, zlib

def num(n):
    for i in range(8):
        if n < 1 << (7 * (i + 1)):
            return bytes([((0xFF00 >> i) & 0xFF) | (n >> (8 * i))]) + n.to_bytes(8, 'little')[:i]
    return b'\xff' + n.to_bytes(8, 'little')

def bits(n):
    return bytes([0xFF] * (n // 8) + ([(0xFF00 >> (n % 8)) & 0xFF] if n % 8 else []))

def seven_zip(name, files, how, claimed=None):
    names = ['E%05d.ANS' % i for i in range(files)]
    h = b'\x01\x05' + num(files if claimed is None else claimed)
    if files:
        h += b'\x0e' + num(len(bits(files))) + bits(files)
        h += b'\x0f' + num(len(bits(files))) + bits(files)
        n = b'\x00' + b''.join(x.encode('utf-16-le') + b'\x00\x00' for x in names)
        h += b'\x11' + num(len(n)) + n
    h += b'\x00\x00'
    body = b''
    if how != 'plain':
        if how == 'lzma':
            f = {'id': lzma.FILTER_LZMA1, 'dict_size': 1 << 16}
            coder = b'\x23\x03\x01\x01'
        elif how == 'lzma2':
            f = {'id': lzma.FILTER_LZMA2, 'dict_size': 1 << 16}
            coder = b'\x21\x21'
        if how in ('lzma', 'lzma2'):
            props = lzma._encode_filter_properties(f)
            body = lzma.compress(h, format=lzma.FORMAT_RAW, filters=[f])
            coder += num(len(props)) + props
        elif how == 'copy':
            body, coder = h, b'\x01\x00'
        elif how == 'damaged':
            body, coder = b'\xff' * len(h), b'\x23\x03\x01\x01\x05\x5d\x00\x00\x01\x00'
        elif how == 'bzip2':
            body, coder = h, b'\x03\x04\x02\x02'
        elif how == 'encrypted':
            body, coder = h, b'\x24\x06\xf1\x07\x01\x00'
        h = (b'\x17' + b'\x06' + num(0) + num(1) + b'\x09' + num(len(body)) + b'\x00' +
             b'\x07\x0b' + num(1) + b'\x00' + num(1) + coder + b'\x0c' + num(len(h)) + b'\x00' +
             b'\x00')
    write(name, body, h)

def write(name, body, h):
    start = struct.pack('<QQI', len(body), len(h), zlib.crc32(h))
    with open(name, 'wb') as out:
        out.write(b'7z\xbc\xaf\x27\x1c\x00\x04' + struct.pack('<I', zlib.crc32(start)) + start +
                  body + h)

# Files with their bytes stored in one folder, each with the Unix mode given
# (type bits or not) in its attributes.
def seven_zip_files(name, files):
    data = b''.join(f[1] for f in files)
    sizes = [len(f[1]) for f in files]
    h = (b'\x01\x04' + b'\x06' + num(0) + num(1) + b'\x09' + num(len(data)) + b'\x00' +
         b'\x07\x0b' + num(1) + b'\x00' + num(1) + b'\x01\x00' + b'\x0c' + num(len(data)) + b'\x00' +
         b'\x08\x0d' + num(len(files)) + b'\x09' + b''.join(num(n) for n in sizes[:-1]) +
         b'\x0a\x01' + b''.join(struct.pack('<I', zlib.crc32(f[1])) for f in files) + b'\x00' +
         b'\x00')
    n = b'\x00' + b''.join(f[0].encode('utf-16-le') + b'\x00\x00' for f in files)
    a = b'\x01\x00' + b''.join(struct.pack('<I', 0x8000 | f[2] << 16) for f in files)
    h += (b'\x05' + num(len(files)) + b'\x11' + num(len(n)) + n + b'\x15' + num(len(a)) + a +
          b'\x00\x00')
    write(name, data, h)
)";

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

// An entry is an ordinary file unless its type says otherwise: a 7z entry
// whose attributes keep only its permissions is listed as unpackers take it.
// What is something else is named, never dropped unsaid.
TEST_F(Archive, AnEntryWithoutATypeIsAFileAndOtherKindsAreNamed) {
    vtest::python(dir.path(), std::string(seven_zip_writer) + R"(
seven_zip_files('pack.7z', [('A.ANS', b'no type', 0o644), ('B.ANS', b'a file', 0o100644),
                            ('C.ANS', b'A.ANS', 0o120777), ('D.ANS', b'', 0o010644)])
)");
    const con::Archive a = con::read_archive(dir.path() / "pack.7z");
    EXPECT_EQ(listing(a), "A.ANS=no type B.ANS=a file");
    EXPECT_EQ(left_out(a), "C.ANS: it is a symbolic link\nD.ANS: it is not an ordinary file\n");
}

// An archive's whole list of entries, kept by the library in memory before
// it hands out the first, is counted before the library reads it. A ZIP
// whose directory lists more entries than are kept is read entry by entry
// instead, the first kept as before; a 7z whose header lists more, in any
// of its lists, is refused, however its header is packed.
TEST_F(Archive, AListOfMoreEntriesThanAreKeptIsNeverTakenInWhole) {
    vtest::make_zip_numbered(dir.path() / "many.zip", 40000, "E%05d.ANS", "");
    // The directory alone is 35 blocks.
    con::ArchiveReads reads;
    auto blocks = std::make_shared<int>(0);
    reads.before_read = [blocks] { ++*blocks; };
    const con::Archive zip =
        con::read_archive(dir.path() / "many.zip", {100, 1u << 20, 32u << 20}, reads);
    EXPECT_EQ(zip.files.size(), 100u);
    EXPECT_EQ(left_out(zip), "the rest of the archive after E00099.ANS: more than 100 entries\n");
    EXPECT_LE(*blocks, 10);

    struct Case {
        const char* how;
        int files;
        const char* claimed;  // what the header says, when not the truth
        const char* refused;  // why, or nothing when it is read
    } cases[] = {
        {"plain", 5, "None", nullptr},
        {"copy", 5, "None", nullptr},
        {"lzma", 5, "None", nullptr},
        {"lzma2", 5, "None", nullptr},
        {"plain", 11, "None", "the archive lists more than 10 entries"},
        {"lzma", 11, "None", "the archive lists more than 10 entries"},
        {"lzma2", 11, "None", "the archive lists more than 10 entries"},
        // A count no list backs: the library would make room for them all.
        {"lzma", 0, "100000000", "the archive lists more than 10 entries"},
        {"damaged", 5, "None", "cannot be read (its list of entries is damaged)"},
        {"bzip2", 5, "None",
         "cannot be read (its list of entries is packed in a way murvex cannot check)"},
        {"encrypted", 5, "None", "cannot be read (its list of entries is encrypted)"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.how) + " header of " + std::to_string(c.files) +
                                 " files, claiming " + c.claimed;
        SCOPED_TRACE(what);
        vtest::python(dir.path(), std::string(seven_zip_writer) + "seven_zip('pack.7z', " +
                                      std::to_string(c.files) + ", '" + c.how + "', " + c.claimed +
                                      ")\n");
        try {
            const con::Archive a =
                con::read_archive(dir.path() / "pack.7z", {10, 1u << 20, 32u << 20});
            EXPECT_EQ(c.refused, nullptr) << "read";
            EXPECT_EQ(a.files.size(), static_cast<std::size_t>(c.files));
            EXPECT_EQ(left_out(a), "");
        } catch (const con::ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), c.refused ? c.refused : "read");
        }
    }
}

}  // namespace
