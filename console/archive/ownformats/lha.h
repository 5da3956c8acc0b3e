// LHA archives holding entries of -lh1-, LHarc 1.x's method, which the
// library leaves out: read here instead, whole, headers of levels 0, 1 and
// 2 (each checked by its checksum or CRC-16), entries stored (-lh0-) or
// packed by -lh1- or -lh5- to -lh7-, each checked by its CRC-16. An LHA
// without such an entry is left to the library.
#pragma once

#include <memory>
#include <string_view>

#include "console/archive/ownformats/ownreading.h"

namespace con::archives {

// Whether the file starts as an LHA does.
bool lha_signature(std::string_view head);

// The reading of the LHA archive `file` when one of its entries is packed
// by -lh1-; null when none is, or its headers are too damaged to tell (the
// library reads it then, as any LHA). Looks no further than `limits` allow.
std::unique_ptr<OwnFormat> read_lha(OwnFile& file, const ArchiveLimits& limits);

}  // namespace con::archives
