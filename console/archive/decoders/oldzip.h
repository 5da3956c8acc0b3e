// ZIP entries packed by the first PKZIP's methods, 1989 to 1992: shrink (1),
// reduce (2 to 5) and implode (6), which libarchive does not unpack. The
// scene's oldest packs hold them. Each is read here from its local header
// on, unpacked by a decoder of our own (unshrink, unreduce, explode) and
// checked against the size and CRC-32 its directory record gives.
#pragma once

#include <cstddef>
#include <string>

#include "console/archive/prechecks/zipdirectory.h"

namespace con {

// The entry `z` of the file `read_at` reads, unpacked into `bytes` when it
// holds at most `most` bytes. Empty when it was; otherwise why not, in the
// words an entry left out is named with.
std::string unpack_old_method(const ReadAt& read_at, const ZipRecord& z, std::size_t most,
                              std::string& bytes);

}  // namespace con
