// Solid RAR archives before RAR 5, read through libunarr. No Debian tool
// writes a RAR (rar is not free), so the archives here are written byte by
// byte, their files stored: they show the way through the library and the
// limits around it, not its unpacking of RAR's methods.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace archive_tests {
namespace {

using namespace std::string_literals;

std::string le(uint32_t v, int n) {
    std::string s;
    // Bytes past the fourth are zero: a 32-bit value shifted by 32 is no number.
    for (int i = 0; i < n; ++i) s += static_cast<char>(i < 4 ? v >> (8 * i) : 0);
    return s;
}

uint32_t crc(std::string_view s) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// A block: its CRC (the low half of the CRC-32 of the rest) before it.
std::string block(const std::string& rest) { return le(crc(rest) & 0xFFFF, 2) + rest; }

// A RAR 2.0 archive of stored files, `flags` its main header's (0x08 solid).
std::string rar(const std::vector<PackFile>& files, uint16_t flags) {
    std::string out = "Rar!\x1a\x07\x00"s;
    out += block("\x73"s + le(flags, 2) + le(13, 2) + le(0, 6));
    bool first = true;
    for (const PackFile& f : files) {
        // 0x8000: data follows; 0x10: it goes on from the file before, as
        // each but the first of a solid archive does.
        const uint16_t file_flags = 0x8000 | (!first && (flags & 0x08) ? 0x10 : 0);
        first = false;
        const uint32_t size = static_cast<uint32_t>(f.bytes.size());
        out += block("\x74"s + le(file_flags, 2) +
                     le(32 + static_cast<uint32_t>(f.name.size()), 2) + le(size, 4) + le(size, 4) +
                     '\0' + le(crc(f.bytes), 4) + le(0x21210000, 4) + '\x14' + '\x30' +
                     le(static_cast<uint32_t>(f.name.size()), 2) + le(0x20, 4) + f.name) +
               f.bytes;
    }
    return out + block("\x7b"s + le(0x4000, 2) + le(7, 2));
}

class SolidRar : public Archive {
protected:
    fs::path write(const std::string& bytes) {
        const fs::path p = dir.path() / "PACK.RAR";
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        return p;
    }
};

TEST_F(SolidRar, IsReadEntryForEntryThroughLibunarr) {
    const std::vector<PackFile> files = {{"VRK.ANS", noise(3000)}, {"INFO.DIZ", "vork\r\n"}};
    const con::Archive a = con::read_archive(write(rar(files, 0x08)));
    EXPECT_EQ(left_out(a), "");
    EXPECT_TRUE(contents(a, "VRK.ANS") == files[0].bytes);
    EXPECT_EQ(contents(a, "INFO.DIZ"), "vork\r\n");
}

TEST_F(SolidRar, TheLimitsHold) {
    const std::vector<PackFile> files = {
        {"A.ANS", noise(2000)}, {"BIG.ANS", noise(60000)}, {"C.ANS", "c"}};
    const fs::path p = write(rar(files, 0x08));
    con::ArchiveLimits small_file, small_total, two;
    small_file.file_bytes = 50000;
    small_total.total_bytes = 40000;
    two.entries = 2;
    struct Case {
        const char* what;
        con::ArchiveLimits limits;
        std::string left_out;
    };
    const Case cases[] = {
        // The next entry unpacks through the one left out: the reading stops.
        {"a file over its most", small_file,
         "BIG.ANS: it unpacks to more than 50000 bytes\nthe rest of the archive after BIG.ANS: a "
         "solid archive reads no further than an entry left unread\n"},
        {"the total", small_total,
         "BIG.ANS: the archive unpacks to more than 40000 bytes\nthe rest of the archive after "
         "BIG.ANS: the archive unpacks to more than 40000 bytes\n"},
        {"the entries", two, "the rest of the archive after BIG.ANS: more than 2 entries\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const con::Archive a = con::read_archive(p, c.limits);
        EXPECT_EQ(left_out(a), c.left_out);
        EXPECT_TRUE(contents(a, "A.ANS") == files[0].bytes);
    }
}

// A file larger than a reading may read is refused before it is read in.
TEST_F(SolidRar, AFileLargerThanTheReadBoundIsRefused) {
    con::ArchiveLimits small;
    small.total_bytes = 1000;  // read_bytes() 1 MiB and 2000
    const fs::path p = write(rar({{"A.ANS", noise(1100000)}}, 0x08));
    try {
        con::read_archive(p, small);
        ADD_FAILURE() << "read";
    } catch (const con::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()), "more than 1050576 bytes read from the archive");
    }
}

}  // namespace
}  // namespace archive_tests
