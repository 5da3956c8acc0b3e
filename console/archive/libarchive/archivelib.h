// libarchive as the archive reading uses it: its calls, looked up when it is
// opened; the formats and filters it is allowed, its error text, and the
// character set its names come out in. Only the archive reading's own files
// include this.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <string>

#include "console/archive/libarchive/loadlibrary.h"

namespace con::archives {

// libarchive is opened at the first archive, not linked: it brings ICU,
// libxml2 and a dozen compressors that every other run would map for nothing.
#define VORK_LIBARCHIVE_CALLS(X)                  \
    X(archive_read_support_format_7zip)           \
    X(archive_read_support_format_ar)             \
    X(archive_read_support_format_cab)            \
    X(archive_read_support_format_cpio)           \
    X(archive_read_support_format_iso9660)        \
    X(archive_read_support_format_lha)            \
    X(archive_read_support_format_rar)            \
    X(archive_read_support_format_rar5)           \
    X(archive_read_support_format_tar)            \
    X(archive_read_support_format_warc)           \
    X(archive_read_support_format_xar)            \
    X(archive_read_support_format_zip)            \
    X(archive_read_support_format_zip_streamable) \
    X(archive_read_support_filter_bzip2)          \
    X(archive_read_support_filter_compress)       \
    X(archive_read_support_filter_gzip)           \
    X(archive_read_support_filter_lz4)            \
    X(archive_read_support_filter_lzip)           \
    X(archive_read_support_filter_lzma)           \
    X(archive_read_support_filter_xz)             \
    X(archive_read_support_filter_zstd)           \
    X(archive_entry_filetype)                     \
    X(archive_entry_hardlink)                     \
    X(archive_entry_is_encrypted)                 \
    X(archive_entry_pathname)                     \
    X(archive_entry_size)                         \
    X(archive_entry_size_is_set)                  \
    X(archive_error_string)                       \
    X(archive_filter_bytes)                       \
    X(archive_filter_count)                       \
    X(archive_format)                             \
    X(archive_read_data)                          \
    X(archive_read_free)                          \
    X(archive_read_new)                           \
    X(archive_read_next_header)                   \
    X(archive_read_open1)                         \
    X(archive_read_set_callback_data)             \
    X(archive_read_set_format_option)             \
    X(archive_read_set_read_callback)             \
    X(archive_read_set_seek_callback)

struct LibArchive : LoadedLibrary {
    VORK_LIBARCHIVE_CALLS(VORK_CALL_POINTER)
};

// The library, its calls null and `why` said when it cannot be opened.
const LibArchive& la();

struct ArchiveFree {
    void operator()(archive* a) const { la().archive_read_free(a); }
};

// Names come out of libarchive converted to the current locale's character
// set; UTF-8, for the time of the reading only, so that a name stored as
// UTF-8 comes out whole instead of not at all. A name stored in the old DOS
// code page comes out as the bytes it is.
class Utf8Names {
public:
    Utf8Names() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
        if (utf8_) old_ = uselocale(utf8_);
    }
    ~Utf8Names() {
        if (!utf8_) return;
        uselocale(old_);
        freelocale(utf8_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t utf8_;
    locale_t old_ = LC_GLOBAL_LOCALE;
};

// The formats and filters the reading allows, on `a`.
void support_formats(archive* a, bool zip_in_order);

// The library's error on `a` in its words, a number code at its end left
// off; `otherwise` when it gives none.
std::string error_of(archive* a, const char* otherwise);

}  // namespace con::archives
