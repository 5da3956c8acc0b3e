// Archives as DOS directories: packs made in the test by other tools, read
// into memory, listed under the names a directory of the same files gets,
// and hostile ones kept within their limits.
#include "console/dos/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::PackFile;
using vtest::TempDir;

// A file of the archive as a program opening it reads it.
std::string contents(const con::Archive& a, const std::string& name) {
    const int fd = a.open(name);
    if (fd < 0) return "(cannot be opened: " + std::string(std::strerror(errno)) + ")";
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

// "DOSNAME=bytes" for every file the directory service lists, in its order;
// a long file as its size.
std::string listing(const con::Archive& a) {
    con::DosDirectory dos;
    dos.use_archive(std::make_shared<const con::Archive>(a));
    std::string out;
    for (const con::DosEntry& e : dos.list()) {
        const std::string bytes = contents(a, e.realname);
        if (!out.empty()) out += ' ';
        out += e.dosname + '=' +
               (bytes.size() <= 20 ? bytes : std::to_string(bytes.size()) + " bytes");
    }
    return out;
}

// Bytes that do not compress, so that a place in the packed data is a
// place in the file.
std::string noise(std::size_t n) {
    std::string out;
    uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        out += static_cast<char>(x >> 24);
    }
    return out;
}

// "WHAT: WHY" for everything left out, one a line.
std::string left_out(const con::Archive& a) {
    std::string out;
    for (const con::LeftOut& l : a.left_out) out += l.what + ": " + l.why + "\n";
    return out;
}

// Each test in a folder of its own, on a build that reads archives.
class Archive : public ::testing::Test {
protected:
    void SetUp() override { NEED_ARCHIVES(); }
    TempDir dir;
};

con::Archive zip_of(const TempDir& dir, const std::vector<PackFile>& files,
                    const con::ArchiveLimits& limits = {}) {
    const fs::path zip = dir.path() / "pack.zip";
    vtest::make_zip(zip, files);
    return con::read_archive(zip, limits);
}

TEST_F(Archive, TheTopLevelOrTheOneTopFolderIsTheDirectory) {
    struct Case {
        const char* shape;
        std::vector<PackFile> files;
        const char* listed;
        const char* left = "";
    } cases[] = {
        {"flat, stored and deflated",
         {{"A.ANS", "stored", 0}, {"b.ans", std::string(300, 'd')}, {"FILE_ID.DIZ", "about"}},
         "A.ANS=stored B.ANS=300 bytes FILE_ID.DIZ=about"},
        {"one top folder",
         {{"PACK/", ""}, {"PACK/A.ANS", "a"}, {"PACK/B.ANS", "b"}},
         "A.ANS=a B.ANS=b"},
        {"one top folder without its own entry, and a Mac's forks beside it",
         {{"PACK/A.ANS", "a"}, {"__MACOSX/PACK/._A.ANS", "fork"}},
         "A.ANS=a"},
        {"nested folders: only the directory's own files, the folders named",
         {{"PACK/A.ANS", "a"}, {"PACK/SUB/B.ANS", "b"}, {"PACK/SUB/DEEP/C.ANS", "c"},
          {"PACK/EMPTY/", ""}},
         "A.ANS=a",
         "PACK/SUB/: a folder inside the pack, not listed\n"},
        {"a folder beside a file: the top level",
         {{"README.TXT", "r"}, {"ART/A.ANS", "a"}},
         "README.TXT=r",
         "ART/: a folder inside the pack, not listed\n"},
        {"two top folders: nothing at the top",
         {{"ONE/A.ANS", "a"}, {"TWO/B.ANS", "b"}},
         "",
         "ONE/: a folder inside the pack, not listed\nTWO/: a folder inside the pack, not listed\n"},
        {"names out of place",
         {{"../UP.ANS", "up"},
          {"/ABS.ANS", "abs"},
          {"./DOT.ANS", "dot"},
          {"A/../B.ANS", "b"},
          {"//TWO.ANS", "two"}},
         "ABS.ANS=abs DOT.ANS=dot TWO.ANS=two",
         "../UP.ANS: its name leads out of the archive (..)\n"
         "A/../B.ANS: its name leads out of the archive (..)\n"},
        {"a name twice: the later entry, as unpacking leaves it",
         {{"DUP.ANS", "first"}, {"X.ANS", "x"}, {"DUP.ANS", "second"}},
         "DUP.ANS=second X.ANS=x"},
        {"a hidden name", {{".hidden.ans", "h"}, {"SEEN.ANS", "s"}}, "SEEN.ANS=s"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const con::Archive a = zip_of(dir, c.files);
        EXPECT_EQ(listing(a), c.listed) << c.shape;
        EXPECT_EQ(left_out(a), c.left) << c.shape;
    }
}

TEST_F(Archive, NamesAndOrderAreThoseOfADirectoryOfTheSameFiles) {
    std::vector<std::string> names = {"Long picture name.ans",
                                      "long picture NAME.ans",
                                      "LONGPI~1.ANS",
                                      "pic.ans",
                                      "PIC.ANS",
                                      "Pic.Ans",
                                      "my.best.art.ansi",
                                      "x y.v r",
                                      "caf\xc3\xa9.vrk",
                                      "\x1b[2J\x07.ans",
                                      "noext",
                                      "a+b=c.vrk",
                                      "Z.VRK",
                                      "0.VRK"};
    for (char c = 'a'; c <= 'l'; ++c) names.push_back("longname " + std::string(1, c) + ".vrk");

    TempDir files, packdir;
    std::vector<PackFile> pack;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string bytes(i + 1, 'x');
        files.write(names[i], bytes);
        pack.push_back({"PACK/" + names[i], bytes});
    }
    const con::Archive a = zip_of(packdir, pack);

    vtest::CurrentDir here(files.path());
    con::DosDirectory on_disk, in_archive;
    in_archive.use_archive(std::make_shared<const con::Archive>(a));
    auto shown = [](con::DosDirectory& d) {
        std::string out;
        for (const con::DosEntry& e : d.list())
            out += e.dosname + " " + e.realname + " " + std::to_string(e.size) + "\n";
        return out;
    };
    const std::string disk = shown(on_disk);
    EXPECT_EQ(shown(in_archive), disk);
    EXPECT_NE(disk.find("LONGN~10.VRK longname j.vrk"), std::string::npos) << disk;
}

TEST_F(Archive, EntriesThatCannotBeReadAreLeftOutAndNamed) {
    const std::string picture = noise(3000);
    // Damaged data, deflated and stored: the entry is left out for the
    // library's reason, the entries around it are read.
    for (int method : {8, 0}) {
        SCOPED_TRACE(method);
        const fs::path zip = dir.path() / "pack.zip";
        vtest::make_zip(zip, {{"A.ANS", "first"}, {"BAD.ANS", picture, method}, {"C.ANS", "last"}});
        std::string bytes = vtest::read_file(zip);
        const std::size_t at = bytes.find("BAD.ANS") + 7 + 40;
        for (std::size_t i = at; i < at + 8; ++i) bytes[i] ^= 0x55;
        std::ofstream(zip, std::ios::binary) << bytes;
        const con::Archive a = con::read_archive(zip);
        EXPECT_EQ(listing(a), "A.ANS=first C.ANS=last");
        ASSERT_EQ(a.left_out.size(), 1u) << left_out(a);
        EXPECT_EQ(a.left_out[0].what, "BAD.ANS");
        EXPECT_FALSE(a.left_out[0].why.empty());
    }
}

// The first PKZIP's methods, which the library does not unpack, are read by
// decoders of our own, each entry checked by its CRC-32: packs made by the
// tests' own packers, each method and setting, one entry damaged.
TEST_F(Archive, TheFirstPkzipMethodsAreRead) {
    const std::string picture = noise(3000) + std::string(2000, '\xDB') + "\x1b[1;33mVORKADELIC\r\n";
    struct Case {
        const char* name;
        vtest::Packing packing;
    } cases[] = {
        {"shrink", {1}},
        {"shrink, pruned every 300 codes", {1, 0, 300}},
        {"reduce 1", {2}},
        {"reduce 2", {3}},
        {"reduce 3", {4}},
        {"reduce 4", {5}},
        {"implode, 4K, two trees", {6, 0}},
        {"implode, 8K, two trees", {6, 2}},
        {"implode, 4K, three trees", {6, 4}},
        {"implode, 8K, three trees", {6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path zip = dir.path() / "old.zip";
        vtest::make_pkzip(zip, {{"A.ANS", picture}, {"EMPTY.TXT", ""}, {"Z.TXT", "z"}}, c.packing);
        const con::Archive a = con::read_archive(zip);
        EXPECT_EQ(left_out(a), "");
        EXPECT_EQ(listing(a), "A.ANS=" + std::to_string(picture.size()) + " bytes EMPTY.TXT= Z.TXT=z");
        EXPECT_EQ(contents(a, "A.ANS"), picture);

        // A byte of the picture's packed data changed: left out by its CRC
        // or as a stream no packer writes; the others read.
        std::string bytes = vtest::read_file(zip);
        bytes[30 + 5 + bytes.size() / 4] ^= 0x10;
        std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
        const con::Archive damaged = con::read_archive(zip);
        EXPECT_EQ(listing(damaged), "EMPTY.TXT= Z.TXT=z");
        ASSERT_EQ(damaged.left_out.size(), 1u) << left_out(damaged);
        EXPECT_EQ(damaged.left_out[0].what, "A.ANS");
        EXPECT_EQ(damaged.left_out[0].why.rfind("its data is damaged (", 0), 0u) << damaged.left_out[0].why;
    }
}

TEST_F(Archive, AnEncryptedEntryIsLeftOut) {
    if (!vtest::have_command("zip")) GTEST_SKIP() << "zip is not installed";
    dir.write("OPEN.ANS", "open");
    dir.write("SECRET.ANS", std::string(500, 's'));
    ASSERT_EQ(
        vtest::shell(dir.path(), "zip -q pack.zip OPEN.ANS && zip -q -P word pack.zip SECRET.ANS"),
        0);
    const con::Archive a = con::read_archive(dir.path() / "pack.zip");
    EXPECT_EQ(listing(a), "OPEN.ANS=open");
    EXPECT_EQ(left_out(a), "SECRET.ANS: it is encrypted\n");
}

TEST_F(Archive, ATruncatedArchiveGivesWhatCameBeforeTheCut) {
    const fs::path zip = dir.path() / "pack.zip";
    vtest::make_zip(
        zip, {{"A.ANS", "first"}, {"B.ANS", "second"}, {"C.ANS", std::string(5000, 'c'), 0}});
    const std::string whole = vtest::read_file(zip);
    std::ofstream(zip, std::ios::binary) << whole.substr(0, whole.find("C.ANS") + 1000);
    const con::Archive a = con::read_archive(zip);
    EXPECT_EQ(listing(a), "A.ANS=first B.ANS=second");
    ASSERT_FALSE(a.left_out.empty());
    EXPECT_EQ(a.left_out[0].what, "C.ANS") << left_out(a);

    // Cut inside the first entry's header, nothing can be read at all.
    std::ofstream(zip, std::ios::binary) << whole.substr(0, 20);
    try {
        con::read_archive(zip);
        ADD_FAILURE() << "read";
    } catch (const con::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot be read (Truncated ZIP file header)");
    }
}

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
        const con::Archive whole = con::read_archive(dir.path() / "pack.dat", {100000, 1u << 20, 64u << 20});
        for (const con::LeftOut& l : whole.left_out)  // the long names' folders only
            EXPECT_EQ(l.why, "a folder inside the pack, not listed") << l.what;
    }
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
    std::ofstream(dir.path() / "old.zip", std::ios::binary | std::ios::trunc) << vtest::read_file(zip);
    EXPECT_EQ(a.open("B.ANS"), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(contents(a, "C.ANS"), "(cannot be opened: Input/output error)");
    std::ofstream(dir.path() / "old.zip", std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(contents(a, "C.ANS"), "last");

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
    const con::Archive zip = con::read_archive(dir.path() / "many.zip", {100, 1u << 20, 32u << 20}, reads);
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
        {"bzip2", 5, "None", "cannot be read (its list of entries is packed in a way murvex cannot check)"},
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
            const con::Archive a = con::read_archive(dir.path() / "pack.7z", {10, 1u << 20, 32u << 20});
            EXPECT_EQ(c.refused, nullptr) << "read";
            EXPECT_EQ(a.files.size(), static_cast<std::size_t>(c.files));
            EXPECT_EQ(left_out(a), "");
        } catch (const con::ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), c.refused ? c.refused : "read");
        }
    }
}

// Names as old DOS packers stored them, in code page 437 with no word of
// their character set, come out as those bytes: CAF\x90 is "CAFÉ" to the PC.
TEST_F(Archive, CodePage437NamesAreReadAsTheirBytes) {
    const std::vector<PackFile> files = {{"A.VRK", "a"},
                                         {"CAF\x90.VRK", "cafe"},
                                         {"\x82T\x82.ANS", "summer"},
                                         {"Z.TXT", "z"}};
    struct Case {
        const char* format;
        void (*make)(const fs::path&, const std::vector<PackFile>&);
    } cases[] = {{"LHA", vtest::make_lha}, {"ZIP without the UTF-8 flag", vtest::make_zip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir dir;
        c.make(dir.path() / "pack.dat", files);
        const con::Archive a = con::read_archive(dir.path() / "pack.dat");
        EXPECT_EQ(left_out(a), "");
        EXPECT_EQ(listing(a), "A.VRK=a CAF\x90.VRK=cafe Z.TXT=z \x82T\x82.ANS=summer");
    }
}

// A read of the archive that never comes back gives the archive up at the
// deadline, as a file read does, wherever in the reading it comes.
TEST_F(Archive, AReadThatNeverComesBackIsGivenUpAtTheDeadline) {
    const fs::path zip = dir.path() / "pack.zip";
    vtest::make_zip(zip, {{"A.ANS", noise(200000), 0}, {"B.ANS", noise(200000), 0}});
    for (int blocked : {1, 2, 4}) {
        SCOPED_TRACE(blocked);
        // The read stands still until the test is over; then it comes back.
        auto released = std::make_shared<std::atomic<bool>>(false);
        con::ArchiveReads reads;
        reads.deadline = std::chrono::milliseconds(300);
        reads.before_read = [released, blocked, n = 0]() mutable {
            if (++n != blocked) return;
            for (int i = 0; i < 6000 && !*released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        try {
            con::read_archive(zip, {}, reads);
            ADD_FAILURE() << "read";
        } catch (const con::ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), "No answer to a read within 300 ms");
        }
        *released = true;
    }
}

TEST_F(Archive, TenThousandEntriesAreListed) {
    vtest::make_zip_numbered(dir.path() / "many.zip", 10000, "PACK/picture number %05d.vrk",
                             "picture %d");
    const con::Archive a = con::read_archive(dir.path() / "many.zip");
    EXPECT_TRUE(a.left_out.empty()) << left_out(a);
    con::DosDirectory dos;
    dos.use_archive(std::make_shared<const con::Archive>(a));
    const std::vector<con::DosEntry> listed = dos.list();
    ASSERT_EQ(listed.size(), 10000u);
    EXPECT_EQ(listed.front().dosname, "PICTUR~1.VRK");
    EXPECT_EQ(listed.back().dosname, "PI~10000.VRK");
    EXPECT_EQ(contents(a, "picture number 09999.vrk"), "picture 9999");
}

TEST_F(Archive, OtherFormatsAreReadByTheirContent) {
    // tar.gz, named as if it were something else: links and a device are
    // no ordinary files, not listed but named.
    vtest::python(dir.path(), R"(
import io, tarfile
with tarfile.open('pack.dat', 'w:gz') as t:
    def add(name, data=b'', kind=tarfile.REGTYPE, link=''):
        i = tarfile.TarInfo(name)
        i.type, i.size, i.linkname = kind, len(data), link
        t.addfile(i, io.BytesIO(data))
    add('PACK', kind=tarfile.DIRTYPE)
    add('PACK/A.ANS', b'tar picture')
    add('PACK/LINK.ANS', kind=tarfile.SYMTYPE, link='A.ANS')
    add('PACK/HARD.ANS', kind=tarfile.LNKTYPE, link='PACK/A.ANS')
    add('PACK/DEV.ANS', kind=tarfile.CHRTYPE)
)");
    con::Archive a = con::read_archive(dir.path() / "pack.dat");
    EXPECT_EQ(listing(a), "A.ANS=tar picture");
    EXPECT_EQ(left_out(a),
              "PACK/LINK.ANS: it is a symbolic link\n"
              "PACK/HARD.ANS: it is a link to another entry\n"
              "PACK/DEV.ANS: it is not an ordinary file\n");

    // LHA, as the Amiga side packs: a level-0 header and a stored file.
    vtest::make_lha(dir.path() / "pack.lzh", {{"AMIGA.ANS", "lha picture"}, {"B.TXT", "b"}});
    a = con::read_archive(dir.path() / "pack.lzh");
    EXPECT_EQ(listing(a), "AMIGA.ANS=lha picture B.TXT=b");
    EXPECT_EQ(left_out(a), "");
}

TEST_F(Archive, SevenZipSolidAndEncrypted) {
    if (!vtest::have_command("7z")) GTEST_SKIP() << "7z is not installed";
    dir.write("A.ANS", std::string(2000, 'a'));
    dir.write("Long name.ans", "long");
    ASSERT_EQ(vtest::shell(dir.path(), "7z a -t7z -ms=on pack.7z A.ANS 'Long name.ans'"), 0);
    const con::Archive a = con::read_archive(dir.path() / "pack.7z");
    EXPECT_EQ(listing(a), "A.ANS=2000 bytes LONGNA~1.ANS=long");
    EXPECT_EQ(contents(a, "A.ANS"), std::string(2000, 'a'));

    // Names and all encrypted: nothing can be read, the archive is refused.
    ASSERT_EQ(vtest::shell(dir.path(), "7z a -t7z -pword -mhe=on secret.7z A.ANS"), 0);
    try {
        con::read_archive(dir.path() / "secret.7z");
        ADD_FAILURE() << "read";
    } catch (const con::ArchiveError& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
}

// The console's own calls over an archive: the search lists it, a listed
// name opens for reading, nothing opens for writing.
TEST_F(Archive, TheConsoleReadsItAndWritesNothing) {
    std::string picture;
    for (int i = 0; i < 256; ++i) picture += static_cast<char>(i);
    const con::Archive a = zip_of(dir, {{"PACK/Long picture.ans", picture}, {"PACK/B.VRK", "b"}});
    con::Session& s = con::Session::get();
    s.dos.use_archive(std::make_shared<const con::Archive>(a));
    struct Restore {
        ~Restore() { con::Session::get().dos = con::DosDirectory{}; }
    } restore;

    con::ffblk blk;
    std::vector<std::string> found;
    for (int r = con::dirfirst("*.*", &blk, con::attr_normal); r == 0; r = con::dirnext(&blk))
        found.push_back(std::string(blk.ff_name) + ":" + std::to_string(blk.ff_fsize));
    EXPECT_EQ(found, (std::vector<std::string>{"B.VRK:1", "LONGPI~1.ANS:256"}));

    con::File* f = con::fopen("longpi~1.ans", "rb");
    ASSERT_NE(f, nullptr);
    std::string read;
    for (int c; (c = con::readbyte(f)) >= 0;) read += static_cast<char>(c);
    EXPECT_TRUE(con::atend(f));
    EXPECT_EQ(con::fclose(f), 0);
    EXPECT_EQ(read, picture);

    errno = 0;
    EXPECT_EQ(con::fopen("B.VRK", "wt"), nullptr);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(con::fopen("NEW.TXT", "wt"), nullptr);
    EXPECT_EQ(con::fopen("C.VRK", "rb"), nullptr);
    EXPECT_FALSE(fs::exists(fs::current_path() / "NEW.TXT"));
}

}  // namespace
