// An archive's entry as its header shows it, before its data: its name made
// a name this reading keeps, its kind, and what is wrong with it already.
// Only the archive reading's own files include this.
#pragma once

#include <cstddef>
#include <string>

#include "console/archive/archive.h"
#include "console/archive/entries/archivetree.h"
#include "console/archive/libarchive/archivelib.h"

namespace con::archives {

// Why the name `path` is unusable: none at all, or too long for a Linux
// file; null when it is not.
const char* bad_name(const char* path);

// The entry `header` of the archive, the `index`th. `lha`: the archive is an
// LHA, whose names the library reads through Latin-1.
ArchiveEntry entry_of(archive_entry* header, std::size_t index, const ArchiveLimits& limits,
                      bool lha);

// Whether the entry's data is read at all: an encrypted file's cannot be.
bool readable(const ArchiveEntry& e, archive_entry* header);

}  // namespace con::archives
