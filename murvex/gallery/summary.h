// The line a --gallery run ends with on standard output: what it made, what
// it left out, and where the site's front page is, so that a run that went
// well does not end in silence.
#pragma once

#include <cstddef>
#include <string>

namespace murvex {

struct GallerySum {
    std::size_t packs = 0, pictures = 0;  // made in this run
    std::size_t packsout = 0;             // packs refused or not written
    std::size_t filesout = 0;             // files of the packs made, left out
};

// "2 packs, 14 pictures; left out 1 pack, 3 files (named on standard
// error); front page: site/index.html", the left-out part only where
// something was.
std::string gallerysummary(const GallerySum& sum, const std::string& frontpage);

}  // namespace murvex
