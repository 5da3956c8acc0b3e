// Every archive format murvex knows, in one table: how its first bytes look,
// the name endings that say it, and which reading takes it (the library,
// one of our own, or none: a format of the scene's years refused by name).
// The start reads it to tell an archive's name, the messages to name what a
// reading took, the own formats to know their files, and the shell's
// completion offers the endings of the formats read.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace con {

// Which reading takes a format's file.
enum class FormatReader {
    library,    // libarchive
    arj,        // ours
    lha_lh1,    // ours when an entry is packed by -lh1-, which the library leaves out; else the
                // library's
    arc,        // ours
    zoo,        // ours
    rar_solid,  // ours (libunarr) when solid before RAR 5, which the library cannot unpack; else
                // the library's
    refused,    // none: refused, the format named
};

// Bytes at a place in the file; none when `bytes` is empty.
struct Mark {
    std::size_t at = 0;
    std::string_view bytes;
};

// A way the file may begin: both marks hold (a second with no bytes is none).
struct Signature {
    Mark first, second;
};

struct ArchiveFormat {
    const char* kind;                     // with its article, as messages say it: "a ZIP archive"
    std::array<Signature, 4> signatures;  // any one of them; unused ones have no bytes
    bool (*pattern)(std::string_view head);  // a look no marks can say, or null
    std::string_view extensions;             // its names' endings, lower case, blank-separated
    FormatReader reader;
};

// The formats in the order they are tried: the longer and surer signatures
// first, LHA's and ARC's loose few bytes after, the refused ones last.
std::span<const ArchiveFormat> archive_formats();

// Whether `head`, a file's first bytes, begins as `f` does.
bool begins_as(const ArchiveFormat& f, std::string_view head);

// Its names' endings, one a word.
std::vector<std::string_view> extensions_of(const ArchiveFormat& f);

}  // namespace con
