// ARC archives, 1985 on: each entry a header (0x1A, its method, a DOS name
// of up to 12 characters, sizes, date, CRC-16) and its data; a method of 0
// ends the archive. Entries stored (1, 2), packed (3), squeezed (4),
// crunched (8) or squashed (9) are unpacked here (decoders/unarc.h) and
// checked by their CRC-16; the others (the first crunches) are left out and
// named.
#pragma once

#include <memory>
#include <string_view>

#include "console/archive/ownformats/ownreading.h"

namespace con::archives {

// Whether the file starts as an ARC does: 0x1A, a method, and a name.
bool arc_signature(std::string_view head);

std::unique_ptr<OwnFormat> read_arc(OwnFile& file);

}  // namespace con::archives
