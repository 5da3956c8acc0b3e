/*
 * Builds the run's one-line summary from the counts in GallerySum.
 */
#include "murvex/gallery/summary.h"

#include "console/console.h"

namespace murvex {

namespace {

// The singular is used only for exactly 1, so 0 reads as plural: "0 packs".
std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string gallerysummary(const GallerySum& sum, const std::string& frontpage) {
    std::string line =
        count(sum.packs, "pack", "packs") + ", " + count(sum.pictures, "picture", "pictures");
    if (sum.packsout || sum.filesout) {
        line += "; left out ";
        if (sum.packsout) line += count(sum.packsout, "pack", "packs");
        // The comma goes in only where both left-out counts are nonzero.
        if (sum.packsout && sum.filesout) line += ", ";
        if (sum.filesout) line += count(sum.filesout, "file", "files");
        line += " (named on standard error)";
    }
    return line + "; front page: " + con::printablename(frontpage) + "\n";
}

}  // namespace murvex
