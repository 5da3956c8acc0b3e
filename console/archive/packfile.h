// What an art pack's files may be, a directory's as an archive's: the most
// one file may hold, said once for both, and a file a pack leaves out of its
// listing, named with the reason.
#pragma once

#include <cstddef>
#include <string>

namespace con {

// A pack is a few MB; the text viewer takes files up to 198,000 bytes and a
// VGA view stops reading at its last text row, so 1 MiB, five times the
// first, leaves room for any picture a pack holds. An archive's entry over
// it is left out; a command reads no file past it.
inline constexpr std::size_t pack_file_most = std::size_t{1} << 20;

// A limit in words, as messages give it: "1 MiB", "1000 bytes".
inline std::string amount(std::size_t bytes) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Something the directory lacks: "pack/BAD.ANS" with "it is encrypted",
// "LINK.ANS" with "it is a symbolic link", "pack/ART/" with "a folder
// inside the pack, not listed", or "the entries after pack/LAST.ANS" with
// the reason an archive's reading stopped.
struct LeftOut {
    std::string what;
    std::string why;
    // What an archive's reading never reached: "the rest of the archive
    // after ...". Always named, however many entries before it were.
    bool rest = false;
    // For a folder, which a run can be started in: its path from the folder
    // the place shows first, as the command line names it ("ART",
    // "ART/SUB"). Empty for anything else.
    std::string folder = {};
    // It was lost to damage: its data, or the archive's headers from it on,
    // could not be read as they were packed.
    bool damaged = false;
};

}  // namespace con
