// Solid RAR archives of RAR 1.5 to 4 (every file packed as one stream with
// those before it), which libarchive cannot unpack: read by libunarr,
// opened only when one is met. The archive is read into memory first,
// within the bytes a reading may read; each entry is unpacked in the
// archive's order, as a solid archive must be. Other RARs stay libarchive's.
#pragma once

#include <memory>
#include <string_view>

#include "console/archive/ownformats/ownreading.h"

namespace con::archives {

// The reading of the solid RAR `file`. Throws ArchiveError when libunarr
// cannot be opened, the file is larger than a reading may read, or the
// library does not take it.
std::unique_ptr<OwnFormat> read_solid_rar(OwnFile& file, const ArchiveLimits& limits);

}  // namespace con::archives
