// ARJ archives, 1990 on: a main header, then a local header before each
// entry's data, each header closed by its CRC-32 and followed by extended
// headers (each with its own). An entry's data is stored (method 0) or
// packed by one of ARJ's own methods (1 to 4, decoders/unarj.h) and checked
// against the CRC-32 its header gives. A multi-volume archive is refused: a
// pack is one file.
#pragma once

#include <memory>
#include <string_view>

#include "console/archive/formats/ownformats.h"

namespace con::archives {

// Whether the file starts as an ARJ does.
bool arj_signature(std::string_view head);

// The reading of the ARJ archive `file`, its main header read and checked.
// Throws ArchiveError when that header is damaged or the archive is one
// volume of several.
std::unique_ptr<OwnFormat> read_arj(OwnFile& file);

}  // namespace con::archives
