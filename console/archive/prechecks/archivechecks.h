// What is checked in an archive before the library reads it: the lists the
// library would build whole before it hands out the first entry, out of
// sight of the count kept entry by entry (a 7z's header, a ZIP's central
// directory), counted here against the limits first. Only the archive
// reading's own files include this.
#pragma once

#include <cstdint>
#include <string>

#include "console/archive/archive.h"
#include "console/archive/libarchive/archivebudget.h"
#include "console/archive/prechecks/zipdirectory.h"

namespace con::archives {

// A 7z's header, checked before the library reads it: its unpacked size
// counted against the budget, then its lists against the entries' limit,
// unpacked here where it is packed. A header this reading cannot check is
// refused: the library would build its lists from it unchecked. Throws
// ArchiveError, `too_much` when the budget is spent.
void check_7z_header(Source& src, Budget& budget, const ArchiveLimits& limits,
                     const std::string& too_much);

// A ZIP's central directory, counted before the library takes it in whole.
ZipDirectory zip_directory_of(Source& src, uint64_t size, const ArchiveLimits& limits,
                              const std::string& too_much);

}  // namespace con::archives
