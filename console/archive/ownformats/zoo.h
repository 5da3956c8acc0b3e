// ZOO archives, 1986 on: a header naming the first directory entry, then a
// chain of entries, each pointing at its file's data and at the next entry;
// an entry pointing at no next one ends the chain. Files stored (0), packed
// by LZD (1, decoders/lzd.h) or by -lh5- (2) are unpacked here and checked
// by their CRC-16; deleted entries are passed over. ZOO 2.x's entries
// (type 2) carry a CRC-16 of their own, checked before anything of them is
// trusted, and may carry a long name, which then names the entry.
#pragma once

#include <memory>
#include <string_view>

#include "console/archive/ownformats/ownreading.h"

namespace con::archives {

// Whether the file starts as a ZOO does: its tag at 20.
bool zoo_signature(std::string_view head);

// The reading of the ZOO `file`. Throws ArchiveError when its header does
// not hold together.
std::unique_ptr<OwnFormat> read_zoo(OwnFile& file);

}  // namespace con::archives
