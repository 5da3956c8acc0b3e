// An archive's lists of entries: what an entry is when its type says
// nothing, and lists too long to take whole, counted before the library
// reads them.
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
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace {

using namespace archive_tests;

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