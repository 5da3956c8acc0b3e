// From an archive's entries, as the reader found them, to the directory a
// program sees: names made safe (a leading '/' dropped, "." steps removed,
// ".." refused), the one top folder taken as the directory first when it
// holds everything, any other folder from the same entries (they are kept,
// the archive's tree), and a name given twice settled as unpacking would
// settle it. Whatever holds something and is not listed is named, with
// why: a file that cannot be read, a link, a folder of files below the
// directory, with its path for the command line.
#pragma once

#include <string>
#include <vector>

#include "console/archive/archive.h"

namespace con {

struct ArchiveEntry {
    enum class Kind { file, folder, other };
    std::string path;  // as the archive names it
    Kind kind = Kind::file;
    std::string bytes;      // a file's contents, when it could be read and was kept
    uint64_t size = 0;      // a file's length, read or not
    uint32_t crc = 0;       // CRC-32 of a file's contents
    std::size_t index = 0;  // its place among the archive's entries
    // Why a file cannot be read, or what else the entry is (a link, a
    // device); empty for a file that can be read and for a folder.
    std::string problem;
    bool damaged = false;  // the problem is damage to its data
};

// The directory the entries make, the one top folder or the top. `stops`
// are what the reading itself left out (entries past a limit, the rest
// after damage); they come last.
Archive arrange(std::vector<ArchiveEntry> entries, std::vector<LeftOut> stops);

}  // namespace con
