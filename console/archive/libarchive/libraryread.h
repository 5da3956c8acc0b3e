// An archive read by libarchive: every entry read once through the one
// loop, in the archive's order, its bytes kept in memory within the limits,
// or for a ZIP checked and left in the archive until it is opened.
#pragma once

#include <cstdint>

#include "console/archive/archive.h"

namespace con::archives {

// The archive of `fd` (taken over), an ordinary file of `size` bytes, as
// read_archive reads it; its path left for the caller to set. Throws
// ArchiveError, NotAnArchive when the library knows no format of it.
Archive read_with_library(int fd, uint64_t size, const ArchiveLimits& limits,
                          const ArchiveReads& reads);

}  // namespace con::archives
