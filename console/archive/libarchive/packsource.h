// The PackSource read_archive hands out for a ZIP whose files it leaves in
// the archive: each file found again when it is opened, by a reading of its
// own within the same limits, and checked to be what the listing found. Only
// the archive reading's own files include this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/archive/archive.h"

namespace con::archives {

// The archive file held open, its files unpacked again when opened.
class FileSource : public PackSource {
public:
    FileSource(int fd, uint64_t size, const ArchiveLimits& limits, const ArchiveReads& reads)
        : fd_(fd), size_(size), limits_(limits), reads_(reads) {}
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::optional<std::string> unpack(const PackedFile& f) const override;

private:
    int fd_;
    uint64_t size_;
    ArchiveLimits limits_;
    ArchiveReads reads_;
};

}  // namespace con::archives
