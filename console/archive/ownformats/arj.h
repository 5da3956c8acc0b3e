// ARJ archives, 1990 on: a main header, then a local header before each
// entry's data, each header closed by its CRC-32 and followed by extended
// headers (each with its own). An entry's data is stored (method 0) or
// packed by one of ARJ's own methods (1 to 4, decoders/unarj.h) and checked
// against the CRC-32 its header gives. A multi-volume archive is refused: a
// pack is one file.
#pragma once

#include <memory>

#include "console/archive/ownformats/ownreading.h"

namespace con::archives {

// Whether the file starts as an ARJ does: its mark, then a main header of
// a size ARJ allows whose CRC-32 agrees. The mark and a size alone are two
// bytes and a number; a text picture may begin with them.
bool arj_signature(OwnFile& file);

// The reading of the ARJ archive `file`, its main header read and checked.
// Throws ArchiveError when that header is damaged or the archive is one
// volume of several.
std::unique_ptr<OwnFormat> read_arj(OwnFile& file);

}  // namespace con::archives
