// From an archive's entries, as the reader found them, to the directory a
// program sees: names made safe (a leading '/' dropped, "." steps removed,
// ".." refused), the one top folder taken as the directory when it holds
// everything, and a name given twice settled as unpacking would settle it.
#pragma once

#include <string>
#include <vector>

#include "console/dos/archive.h"

namespace con {

struct ArchiveEntry {
    enum class Kind { file, folder, other };
    std::string path;  // as the archive names it
    Kind kind = Kind::file;
    std::string bytes;    // a file's contents, when it could be read
    std::string problem;  // why a file cannot be read; empty when it can
};

// The directory the entries make. `stops` are what the reading itself left
// out (entries past a limit, the rest after damage); they come last.
Archive arrange(std::vector<ArchiveEntry> entries, std::vector<LeftOut> stops);

}  // namespace con
