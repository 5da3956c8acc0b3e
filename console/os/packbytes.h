// An art pack's file read whole, for a command that hands the pack on as
// it is (the gallery's download): only an ordinary file, only up to a most,
// found from the directory the run started in.
#pragma once

#include <cstddef>
#include <string>

namespace con {

// The bytes of the ordinary file at `path`, from the directory `dir` (a
// descriptor), into `bytes` when it holds at most `most`: false for a
// larger file, one of another kind, or one that cannot be read.
bool pack_file_bytes(int dir, const std::string& path, std::string& bytes, std::size_t most);

}  // namespace con
