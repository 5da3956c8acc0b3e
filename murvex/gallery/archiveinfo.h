// What a pack's archive says of itself, for its page's provenance: its
// format, the methods its entries are packed with, and each entry's date
// as its header gives it. Read from the archive's bytes by the formats'
// own header layouts (ZIP's central directory, ARJ's, LHA's and ARC's
// headers one after another), every length checked against the bytes and
// the entries bounded: the bytes are a stranger's. A format read no
// further than its signature gives its name alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace murvex {

struct ArchiveInfo {
    std::string format;                // "ZIP", "LHA"...; "" for none known
    std::vector<std::string> methods;  // each once, as first met
    // Each entry's date, "YYYY-MM-DD HH:MM", by its name folded as
    // entrydate folds it.
    std::map<std::string, std::string> dates;
};

// The most entries read: more are left unread.
inline constexpr std::size_t archiveinfomost = 65536;

ArchiveInfo archiveinfo(std::string_view bytes);

// The date of the entry named `name` (its folders before it, '/' or '\\'
// between them, any case), "" where none is known.
std::string entrydate(const ArchiveInfo& info, std::string_view name);

// A DOS date and time as "YYYY-MM-DD HH:MM", "" where it is no date.
std::string dosdatetime(uint16_t date, uint16_t time);

}  // namespace murvex
