/*
 * Reads --gallery's arguments with the converter's option reader, then takes the first name as the
 * output folder and the rest as packs.
 */
#include "murvex/gallery/options.h"

namespace murvex {

std::string readgalleryargs(const std::vector<std::string>& args, GalleryArgs& out) {
    ConvertOptions& o = out.options;
    if (std::string why = readoptions(args, 0, ConvertCommand::gallery, o); !why.empty())
        return why;
    out.outdir = o.pictures[0];
    out.packs.assign(o.pictures.begin() + 1, o.pictures.end());
    // Cleared so that the folder and pack names do not remain in the options as pictures.
    o.pictures.clear();
    return {};
}

}  // namespace murvex
