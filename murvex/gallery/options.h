// The command line of --gallery: its options anywhere before the first pack
// (before the folder too), then the folder and the packs. A folder whose
// name begins with '-' is refused as a mistyped option would be; a pack's
// after "--". Options after a pack are refused, never taken for packs.
#pragma once

#include <string>
#include <vector>

namespace murvex {

struct GalleryArgs {
    std::string outdir;
    unsigned jobs = 0;  // 0: as many as the cores
    std::string mask;   // "" for the default
    std::vector<std::string> packs;
};

// Why `args` (those after --gallery) make no sense, or nothing, with `out`
// filled in.
std::string readgalleryargs(const std::vector<std::string>& args, GalleryArgs& out);

}  // namespace murvex
