// Archives as DOS directories: packs made in the test by other tools, read
// into memory and listed under the names a directory of the same files gets
// (the hostile ones: archive_limits_test.cpp).
#include "console/archive/archive.h"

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
#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace {

using namespace archive_tests;

// Each case zips its entries and checks two strings: the directory listing, as NAME=contents
// joined by spaces, and the entries left out, one line each. The expected listings show which
// level becomes the directory: the top level, or the single top folder when everything else sits
// in it or under __MACOSX.
TEST_F(Archive, TheTopLevelOrTheOneTopFolderIsTheDirectory) {
    struct Case {
        const char* shape;
        std::vector<PackFile> files;
        const char* listed;
        // An empty default means the case expects nothing left out, so only cases that drop a
        // folder or a name need to give this.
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
         {{"PACK/A.ANS", "a"},
          {"PACK/SUB/B.ANS", "b"},
          {"PACK/SUB/DEEP/C.ANS", "c"},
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
         "ONE/: a folder inside the pack, not listed\nTWO/: a folder inside the pack, not "
         "listed\n"},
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
        // A fresh TempDir per case, so no case reads a pack left by the one before.
        TempDir dir;
        const con::Archive a = zip_of(dir, c.files);
        EXPECT_EQ(listing(a), c.listed) << c.shape;
        EXPECT_EQ(left_out(a), c.left) << c.shape;
    }
}

TEST_F(Archive, NamesAndOrderAreThoseOfADirectoryOfTheSameFiles) {
    // Names that differ only in case, one already shaped like a short name, several dots, spaces,
    // UTF-8 bytes, an escape sequence and bell, and no extension: each must get the same short
    // name and place in both listings.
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
    // Twelve names, longname a to l, share one long stem. In the expected listing the tenth, j,
    // gets LONGN~10.VRK: a two-digit tail leaves room for only five letters of the stem.
    for (char c = 'a'; c <= 'l'; ++c) names.push_back("longname " + std::string(1, c) + ".vrk");

    TempDir files, packdir;
    std::vector<PackFile> pack;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each file is one byte longer than the one before, so the size column shows that each
        // short name went with the right file.
        const std::string bytes(i + 1, 'x');
        files.write(names[i], bytes);
        pack.push_back({"PACK/" + names[i], bytes});
    }
    const con::Archive a = zip_of(packdir, pack);

    // on_disk is given no archive and lists the current directory, set here to the loose copies of
    // the same files.
    vtest::CurrentDir here(files.path());
    con::DosDirectory on_disk, in_archive;
    // make_shared copies the archive, so the directory holds its own const copy next to the local
    // one.
    in_archive.use_archive(std::make_shared<const con::Archive>(a));
    auto shown = [](con::DosDirectory& d) {
        std::string out;
        for (const con::DosEntry& e : d.list())
            out += e.dosname + " " + e.realname + " " + std::to_string(e.size) + "\n";
        return out;
    };
    const std::string disk = shown(on_disk);
    EXPECT_EQ(shown(in_archive), disk);
    // Checked apart from the equality, so a listing that is equal but wrong in both places still
    // fails.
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
        // The name's first occurrence is taken; 7 is the length of "BAD.ANS". The eight XORed
        // bytes start 40 past the name's end, inside the entry's bytes.
        const std::size_t at = bytes.find("BAD.ANS") + 7 + 40;
        for (std::size_t i = at; i < at + 8; ++i) bytes[i] ^= 0x55;
        std::ofstream(zip, std::ios::binary) << bytes;
        const con::Archive a = con::read_archive(zip);
        EXPECT_EQ(listing(a), "A.ANS=first C.ANS=last");
        // ASSERT ends the case before left_out[0] is read when the count is off.
        ASSERT_EQ(a.left_out.size(), 1u) << left_out(a);
        EXPECT_EQ(a.left_out[0].what, "BAD.ANS");
        // Said in words, no code of the library's, and known for damage.
        EXPECT_TRUE(a.left_out[0].why.starts_with("its data is damaged")) << a.left_out[0].why;
        // A library code such as "(-3)" showing in the reason would fail this.
        EXPECT_EQ(a.left_out[0].why.find("(-"), std::string::npos) << a.left_out[0].why;
        EXPECT_TRUE(a.left_out[0].damaged);
        EXPECT_TRUE(a.damaged);
    }
    // A method the library lacks is no damage.
    const con::Archive lacks = zip_of(dir, {{"A.ANS", "first"}, {"OLD.ANS", picture, 10}});
    ASSERT_EQ(lacks.left_out.size(), 1u) << left_out(lacks);
    EXPECT_FALSE(lacks.left_out[0].damaged) << left_out(lacks);
    EXPECT_FALSE(lacks.damaged);
}

// A ZIP's directory may point many records at one local header: the library
// hands out one entry for it, and every other record is named, not dropped
// unsaid.
TEST_F(Archive, DirectoryRecordsSharingOneEntrysDataAreEachNamed) {
    // One local header at offset 0 and six central records, each ending in local offset 0. A.ANS
    // appears twice among them. The end record gives six records and puts the directory right
    // after the local bytes.
    vtest::python(dir.path(), R"(
import struct, zlib
data = b'shared'
crc = zlib.crc32(data)
local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0, crc, 6, 6, 5, 0) + b'A.ANS' + data
central = b''.join(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 0, 0, 0, crc, 6, 6,
                               5, 0, 0, 0, 0, 0, 0) + name
                   for name in [b'A.ANS', b'B.ANS', b'C.ANS', b'D.ANS', b'A.ANS', b'E.ANS'])
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 6, 6, len(central), len(local), 0)
open('pack.zip', 'wb').write(local + central + end)
)");
    const con::Archive a = con::read_archive(dir.path() / "pack.zip");
    // Unlike the "name twice" case above, the second A.ANS record is left out, not taken as the
    // later entry. Every record sharing the data is named, in directory order.
    EXPECT_EQ(listing(a), "A.ANS=shared");
    EXPECT_EQ(left_out(a),
              "B.ANS: its data is another entry's\n"
              "C.ANS: its data is another entry's\n"
              "D.ANS: its data is another entry's\n"
              "A.ANS: its data is another entry's\n"
              "E.ANS: its data is another entry's\n");
}

// The first PKZIP's methods, which the library does not unpack, are read by
// decoders of our own, each entry checked by its CRC-32: packs made by the
// tests' own packers, each method and setting, one entry damaged.
TEST_F(Archive, TheFirstPkzipMethodsAreRead) {
    // Noise, a 2000-byte run of 0xDB, and a line of text, so each method packs a long run as well
    // as varied bytes.
    const std::string picture =
        noise(3000) + std::string(2000, '\xDB') + "\x1b[1;33mVORKADELIC\r\n";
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
    // Each case writes old.zip again, packs it, reads it whole, then damages it and reads it
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path zip = dir.path() / "old.zip";
        vtest::make_pkzip(zip, {{"A.ANS", picture}, {"EMPTY.TXT", ""}, {"Z.TXT", "z"}}, c.packing);
        const con::Archive a = con::read_archive(zip);
        EXPECT_EQ(left_out(a), "");
        EXPECT_EQ(listing(a),
                  "A.ANS=" + std::to_string(picture.size()) + " bytes EMPTY.TXT= Z.TXT=z");
        EXPECT_EQ(contents(a, "A.ANS"), picture);

        // A byte of the picture's packed data changed: left out by its CRC
        // or as a stream no packer writes; the others read.
        std::string bytes = vtest::read_file(zip);
        // Past the first local header's fixed 30 bytes and the 5-byte name "A.ANS", then a quarter
        // of the file's length on. The expectations below place that inside A.ANS's packed bytes.
        bytes[30 + 5 + bytes.size() / 4] ^= 0x10;
        std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
        const con::Archive damaged = con::read_archive(zip);
        EXPECT_EQ(listing(damaged), "EMPTY.TXT= Z.TXT=z");
        ASSERT_EQ(damaged.left_out.size(), 1u) << left_out(damaged);
        EXPECT_EQ(damaged.left_out[0].what, "A.ANS");
        // rfind at position 0 tests for a prefix. The parenthesis shows a reason follows, either
        // the CRC or the stream.
        EXPECT_EQ(damaged.left_out[0].why.rfind("its data is damaged (", 0), 0u)
            << damaged.left_out[0].why;
    }
}

TEST_F(Archive, AnEncryptedEntryIsLeftOut) {
    // The case needs the zip tool to write the encrypted entry.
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
    // C.ANS is stored, 5000 bytes, and the cut comes 1000 bytes after its name's first occurrence.
    // That lands in its data and drops everything after it, the central directory included. A and
    // B are still read.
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

// Names as old DOS packers stored them, in code page 437 with no word of
// their character set, come out as those bytes: CAF\x90 is "CAFÉ" to the PC.
TEST_F(Archive, CodePage437NamesAreReadAsTheirBytes) {
    const std::vector<PackFile> files = {
        {"A.VRK", "a"}, {"CAF\x90.VRK", "cafe"}, {"\x82T\x82.ANS", "summer"}, {"Z.TXT", "z"}};
    struct Case {
        const char* format;
        // A plain function pointer, so both makers are called the same way. pack.dat carries no
        // format in its name.
        void (*make)(const fs::path&, const std::vector<PackFile>&);
    } cases[] = {{"LHA", vtest::make_lha}, {"ZIP without the UTF-8 flag", vtest::make_zip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir dir;
        c.make(dir.path() / "pack.dat", files);
        const con::Archive a = con::read_archive(dir.path() / "pack.dat");
        EXPECT_EQ(left_out(a), "");
        // The order is by byte value: A, C, Z, then the name starting 0x82, which sorts above
        // every ASCII letter.
        EXPECT_EQ(listing(a), "A.VRK=a CAF\x90.VRK=cafe Z.TXT=z \x82T\x82.ANS=summer");
    }
}

// A read of the archive that never comes back gives the archive up at the
// deadline, as a file read does, wherever in the reading it comes.
TEST_F(Archive, AReadThatNeverComesBackIsGivenUpAtTheDeadline) {
    const fs::path zip = dir.path() / "pack.zip";
    vtest::make_zip(zip, {{"A.ANS", noise(200000), 0}, {"B.ANS", noise(200000), 0}});
    // The stall falls on the first, second or fourth read, so the deadline is met at different
    // points in reading the archive.
    for (int blocked : {1, 2, 4}) {
        SCOPED_TRACE(blocked);
        // The read stands still until the test is over; then it comes back.
        auto released = std::make_shared<std::atomic<bool>>(false);
        con::ArchiveReads reads;
        reads.deadline = std::chrono::milliseconds(300);
        // n counts calls in the lambda's own copy. Only the blocked-th call waits, in 10 ms steps
        // up to 6000 times (60 s), unless released first.
        reads.before_read = [released, blocked, n = 0]() mutable {
            if (++n != blocked) return;
            for (int i = 0; i < 6000 && !*released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        try {
            con::read_archive(zip, {}, reads);
            ADD_FAILURE() << "read";
        } catch (const con::ArchiveError& e) {
            // 300 ms is the deadline set in reads.
            EXPECT_EQ(std::string(e.what()), "No answer to a read within 300 ms");
        }
        *released = true;
    }
}

// Ten thousand names share one stem. The first short name keeps six letters, PICTUR~1. The last
// needs a five-digit tail and keeps two, PI~10000.VRK.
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
    // The contents format uses %d, so number 09999 holds "picture 9999".
    EXPECT_EQ(contents(a, "picture number 09999.vrk"), "picture 9999");
}

// Named .dat, so the gzip and tar bytes decide the format. The PACK directory entry becomes the
// listed directory.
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
    // Not const: the same variable is reassigned to the LHA pack below.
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
    // -ms=on makes the archive solid, so both files sit in one packed stream.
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
        // Only a non-empty message is required; its words are not checked.
        EXPECT_NE(std::string(e.what()), "");
    }
}

// The console's own calls over an archive: the search lists it, a listed
// name opens for reading, nothing opens for writing.
TEST_F(Archive, TheConsoleReadsItAndWritesNothing) {
    std::string picture;
    // All 256 byte values. The read loop below stops at the first negative return, so 0xFF and 0
    // must come back as bytes for the contents to match.
    for (int i = 0; i < 256; ++i) picture += static_cast<char>(i);
    const con::Archive a = zip_of(dir, {{"PACK/Long picture.ans", picture}, {"PACK/B.VRK", "b"}});
    con::Session& s = con::Session::get();
    s.dos.use_archive(std::make_shared<const con::Archive>(a));
    // The destructor puts a fresh DosDirectory into the shared session. It also runs when an
    // ASSERT below returns early, so later tests do not see this archive.
    struct Restore {
        ~Restore() { con::Session::get().dos = con::DosDirectory{}; }
    } restore;

    con::ffblk blk;
    std::vector<std::string> found;
    // dirfirst and dirnext return 0 while an entry is found, so the loop ends at the first
    // nonzero.
    for (int r = con::dirfirst("*.*", &blk, con::attr_normal); r == 0; r = con::dirnext(&blk))
        found.push_back(std::string(blk.ff_name) + ":" + std::to_string(blk.ff_fsize));
    // The expected order puts B.VRK first, though the pack lists the long name first.
    EXPECT_EQ(found, (std::vector<std::string>{"B.VRK:1", "LONGPI~1.ANS:256"}));

    // The short name is asked for in lower case and still opens.
    con::File* f = con::fopen("longpi~1.ans", "rb");
    ASSERT_NE(f, nullptr);
    std::string read;
    for (int c; (c = con::readbyte(f)) >= 0;) read += static_cast<char>(c);
    EXPECT_TRUE(con::atend(f));
    EXPECT_EQ(con::fclose(f), 0);
    EXPECT_EQ(read, picture);

    errno = 0;
    // An existing entry opened for writing fails with EROFS.
    EXPECT_EQ(con::fopen("B.VRK", "wt"), nullptr);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(con::fopen("NEW.TXT", "wt"), nullptr);
    // A name the archive does not list is not opened for reading either.
    EXPECT_EQ(con::fopen("C.VRK", "rb"), nullptr);
    // NEW.TXT must not appear in the real current directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "NEW.TXT"));
}

}  // namespace
