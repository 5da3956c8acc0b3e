/*
 * Answers what a file's first bytes or its name say, by walking the shared format table in its
 * order. archive_kind and archive_kind_of name the first matching format that is not refused,
 * foreign_archive turns the first matching refused format into a refusal message, and
 * named_as_archive checks a lower-cased final ending against every format's endings.
 */
#include "console/archive/formats/archivekind.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/archive/formats/formattable.h"

namespace con {

std::string archive_kind(std::string_view head) {
    // Refused formats are skipped here, so a refused format's file is named "an archive";
    // foreign_archive is what names those.
    for (const ArchiveFormat& f : archive_formats())
        if (f.reader != FormatReader::refused && begins_as(f, head)) return f.kind;
    return "an archive";
}

std::string archive_kind_of(const std::string& path) {
    // The buffer is sized so that the ISO 9660 mark, five bytes at 32769, just fits.
    std::string head(archive_kind_head, '\0');
    std::size_t got = 0;
    // O_NONBLOCK keeps the open from waiting on a FIFO. A failed open skips the loop, leaving the
    // head empty and the answer "an archive".
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd >= 0 && got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes means end of file and any other error stops the loop; a short file leaves
        // fewer bytes, and the resize below keeps only those.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    head.resize(got);
    return archive_kind(head);
}

std::optional<std::string> foreign_archive(std::string_view head) {
    for (const ArchiveFormat& f : archive_formats())
        if (f.reader == FormatReader::refused && begins_as(f, head))
            return std::string(f.kind) + ": a format murvex does not read";
    return std::nullopt;
}

bool named_as_archive(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    // Only the text after the last dot counts: "X.TAR.GZ" gives "gz", and "README" has no dot and
    // gives false.
    std::string ext(name.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const ArchiveFormat& f : archive_formats())
        for (const std::string_view e : extensions_of(f))
            if (e == ext) return true;
    return false;
}

}  // namespace con
