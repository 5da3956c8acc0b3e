#include "console/archive/libarchive/archivelib.h"

#include <cctype>

namespace con::archives {

const LibArchive& la() {
    static const LibArchive loaded = load_library<LibArchive>(
        VORK_LIBARCHIVE_SONAME, "libarchive",
        [](LibArchive& lib, auto find) { VORK_LIBARCHIVE_CALLS(VORK_FIND_CALL) });
    return loaded;
}

// Every format libarchive reads itself, save two: mtree, whose "archive" is
// a list of files on this machine to read, and "empty", which would take any
// empty file for an archive. Only the filters built into the library: the
// others would start an outside program on the data. A ZIP whose directory
// lists more entries than are kept is read from its entries' own headers
// instead, one after another, as if it could not be sought in.
void support_formats(archive* a, bool zip_in_order) {
    const LibArchive& l = la();
    for (auto support : {l.archive_read_support_format_7zip,
                         l.archive_read_support_format_ar,
                         l.archive_read_support_format_cab,
                         l.archive_read_support_format_cpio,
                         l.archive_read_support_format_iso9660,
                         l.archive_read_support_format_lha,
                         l.archive_read_support_format_rar,
                         l.archive_read_support_format_rar5,
                         l.archive_read_support_format_tar,
                         l.archive_read_support_format_warc,
                         l.archive_read_support_format_xar,
                         zip_in_order ? l.archive_read_support_format_zip_streamable
                                      : l.archive_read_support_format_zip,
                         l.archive_read_support_filter_bzip2,
                         l.archive_read_support_filter_compress,
                         l.archive_read_support_filter_gzip,
                         l.archive_read_support_filter_lz4,
                         l.archive_read_support_filter_lzip,
                         l.archive_read_support_filter_lzma,
                         l.archive_read_support_filter_xz,
                         l.archive_read_support_filter_zstd})
        support(a);
}

std::string error_of(archive* a, const char* otherwise) {
    const char* e = la().archive_error_string(a);
    std::string words = e && *e ? e : otherwise;
    while (!words.empty() && std::isspace(static_cast<unsigned char>(words.back())))
        words.pop_back();
    // A code in parentheses at the end, zlib's or the library's own
    // ("ZIP decompression failed (-5)"), says nothing to a person.
    std::size_t open = words.rfind(" (");
    if (open != std::string::npos && words.ends_with(')')) {
        std::size_t digit = open + 2 + (words[open + 2] == '-');
        const bool code = digit < words.size() - 1 &&
                          words.find_first_not_of("0123456789", digit) == words.size() - 1;
        if (code) words.resize(open);
    }
    return words;
}

}  // namespace con::archives
