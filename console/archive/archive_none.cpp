// read_archive in a build without libarchive: no file is taken for an archive,
// and the refusal says why.
#include "console/archive/archive.h"

namespace con {

const bool archives_supported = false;

Archive read_archive(const std::string&, const ArchiveLimits&, const ArchiveReads&) {
    throw NotAnArchive(
        "not a directory, and this murvex was built without libarchive to open archives");
}

}  // namespace con
