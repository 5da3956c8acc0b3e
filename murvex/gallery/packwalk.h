// A pack's files in every folder it holds, down to a depth: in each folder
// the files its mask lists, with the folder they are in, and what the pack
// leaves out, a folder too deep among it. The gallery shows them all on the
// pack's one page, each named with its folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"

namespace murvex {

// How many folders deep a pack is taken, below the folder it shows first:
// deeper than a pack sorted by artist and year ever is; a folder below that
// is left out and named, so a tree of any depth ends.
constexpr std::size_t deepestfolder = 8;
// The most files and folders taken from one pack, all its folders together:
// as many entries as an archive's reading keeps, a directory's too.
constexpr std::size_t packentries = 65536;

struct FoundFile {
    std::string folder;  // its folder's path from the one shown first, "" that one
    con::ffblk file;     // as its folder's listing gave it
    std::string own;     // its own name in the folder, its bytes as they are there
};

struct PackFiles {
    std::vector<FoundFile> files;      // the first folder's, then each folder's in turn
    std::vector<std::string> leftout;  // each printable, with why, said once
};

// The pack entered last, from the folder it shows first: each folder's files
// the mask lists (`usermask`, else *.VrK, else *.* where that lists none),
// and its folders, by name, to deepestfolder. The folder `outdir` (the
// gallery's own, in a directory pack) is passed over unsaid, with all below
// it: what the gallery wrote is never read back as the pack's. The pack is
// left showing its last folder.
PackFiles packfiles(const std::string& usermask, const con::PlaceId& outdir);

}  // namespace murvex
