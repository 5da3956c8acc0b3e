// The command line of --gallery, read by the converter's option reader: its
// options anywhere before the first pack (before the folder too), then the
// folder and the packs, each picture drawn as its SAUCE record says unless
// --no-sauce.
#pragma once

#include <string>
#include <vector>

#include "murvex/convert/options.h"

namespace murvex {

struct GalleryArgs {
    std::string outdir;
    std::vector<std::string> packs;
    // --jobs, --mask, and how every picture is read and drawn.
    ConvertOptions options;
};

// Why `args` (those after --gallery) make no sense, or nothing, with `out`
// filled in.
std::string readgalleryargs(const std::vector<std::string>& args, GalleryArgs& out);

}  // namespace murvex
