/*
 * Names an archive format from a file's leading bytes. archive_kind tries a fixed table of byte
 * signatures at set offsets, in order, then two looser checks, and falls back to "an archive".
 * archive_kind_of reads up to archive_kind_head bytes from a path and passes on whatever it got,
 * so an unreadable or short file still gets a name.
 */
#include "console/run/packkind.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace con {

namespace {

// at is an offset from the start of the file, not from the end of an earlier signature.
struct Signature {
    std::size_t at;
    std::string_view bytes;
    const char* kind;
};

using namespace std::string_view_literals;

// In the order they are tried: the longer and surer first, ARC's loose
// two bytes last.
constexpr Signature signatures[] = {
    {0, "PK\x03\x04"sv, "a ZIP archive"},
    {0, "PK\x05\x06"sv, "a ZIP archive"},
    {0, "PK\x07\x08"sv, "a ZIP archive"},
    {0, "PK00"sv, "a ZIP archive"},
    {0, "7z\xBC\xAF\x27\x1C"sv, "a 7z archive"},
    {0, "Rar!\x1A\x07"sv, "a RAR archive"},
    {20, "\xDC\xA7\xC4\xFD"sv, "a ZOO archive"},
    {0, "\x60\xEA"sv, "an ARJ archive"},
    {0, "\x1F\x8B"sv, "a gzip archive"},
    {0, "BZh"sv, "a bzip2 archive"},
    {0, "\xFD\x37zXZ\x00"sv, "an xz archive"},
    {0, "\x28\xB5\x2F\xFD"sv, "a zstd archive"},
    {0, "\x04\x22\x4D\x18"sv, "an LZ4 archive"},
    {0, "LZIP"sv, "an lzip archive"},
    {0, "\x1F\x9D"sv, "a compress (.Z) archive"},
    {0, "\x5D\x00\x00"sv, "an LZMA archive"},
    {257, "ustar"sv, "a tar archive"},
    {0, "MSCF"sv, "a CAB archive"},
    {0, "!<arch>\n"sv, "an ar archive"},
    {0, "07070"sv, "a cpio archive"},
    {0, "\xC7\x71"sv, "a cpio archive"},
    {0, "\x71\xC7"sv, "a cpio archive"},
    {0, "xar!"sv, "a XAR archive"},
    {0, "WARC/"sv, "a WARC archive"},
    {32769, "CD001"sv, "an ISO 9660 image"},
};

// The whole signature must lie within head; a 300-byte head can never be taken for an ISO 9660
// image.
bool at(std::string_view head, std::size_t from, std::string_view bytes) {
    return head.size() >= from + bytes.size() && head.substr(from, bytes.size()) == bytes;
}

}  // namespace

// The first match wins, so the table's order decides between signatures that overlap.
std::string archive_kind(std::string_view head) {
    for (const Signature& s : signatures)
        if (at(head, s.at, s.bytes)) return s.kind;
    // LHA: the method "-lh5-" two bytes in; ARC: a ^Z and a method number.
    if (head.size() >= 7 && head[2] == '-' && head[3] == 'l' && head[6] == '-')
        return "an LHA archive";
    if (head.size() >= 2 && head[0] == 0x1A && head[1] >= 1 && head[1] <= 11)
        return "an ARC archive";
    return "an archive";
}

std::string archive_kind_of(const std::string& path) {
    std::string head(archive_kind_head, '\0');
    std::size_t got = 0;
    // A failed open leaves got at 0, and the empty head names only "an archive".
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd >= 0 && got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    // Trimmed to what was read, so the zero bytes that filled the string are never matched as file
    // content.
    head.resize(got);
    return archive_kind(head);
}

}  // namespace con
