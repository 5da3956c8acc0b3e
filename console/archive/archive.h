// An art pack's archive (ZIP, 7z, RAR, LHA, tar.gz...) read as a DOS
// directory: the ordinary files of its top level, or of its one top folder,
// or of any folder below that, and what was left out and why. Every entry is unpacked once at start
// and checked; a ZIP's files are then unpacked again when they are opened, the others' kept in
// memory. Nothing is ever written to disk, and the limits below keep a hostile archive harmless.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/archive/packfile.h"
#include "console/os/filereader.h"

namespace con {

// How much of an archive is read. One file holds at most a pack's file's
// most (dos/packfile.h). Every byte the reading unpacks counts towards the
// total, kept or not, names and headers as well as files' data, so a bomb
// of any kind costs at most that much work and memory.
struct ArchiveLimits {
    std::size_t entries = 65536;              // a FAT directory's most
    std::size_t file_bytes = pack_file_most;  // one file, unpacked: 1 MiB
    std::size_t total_bytes = 32u << 20;      // all the reading unpacks: 32 MiB
    // Bytes read from the archive file, unpacked or not: a pack's packed
    // data is no larger than what it unpacks to, and its directory is read
    // twice (counted first, then by the library); 1 MiB more for the blocks
    // read to know the file's format and around each seek.
    std::size_t read_bytes() const { return 2 * total_bytes + (1u << 20); }
};

// How the archive file is read: each read within a deadline, as any file's
// (os/filereader.h).
struct ArchiveReads {
    std::chrono::milliseconds deadline = FileReader::default_deadline;
    std::function<void()> before_read;  // run on the reading thread first; may be empty
};

// An archive that cannot be opened at all; what() says why.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file was read, and no archive format this build reads recognises it:
// a file of some other kind (a picture), or an archive damaged at its start.
class NotAnArchive : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

struct PackedFile {
    std::string name;   // one path component, as the archive names it
    uint64_t size = 0;  // its length, unpacked
    // The whole file when it was kept from the reading at start; empty for
    // a file unpacked again each time it is opened (see PackSource). Held by
    // the archive's tree, which every folder shown of it shares.
    std::string_view bytes;
    std::size_t entry = 0;  // its place among the archive's entries
    uint32_t crc = 0;       // CRC-32 of its bytes, to know them again
};

// Where the files not kept at start are unpacked from when they are opened:
// the archive file, held open, read again from its start by a reading of its
// own within the same limits. Only an archive that can be sought in leaves
// files there (a ZIP): for others every file is kept at start.
class PackSource {
public:
    virtual ~PackSource() = default;
    // The file's bytes, checked against its size and CRC-32; nothing, with
    // errno set, when they cannot be unpacked as they were at start.
    virtual std::optional<std::string> unpack(const PackedFile& f) const = 0;
};

// Every entry of an archive as it was read, kept so that any of its folders
// can be shown without reading the archive again (library/archivetree).
struct PackTree;

struct Archive {
    std::string path;                          // where it was read from, as given
    std::vector<PackedFile> files;             // sorted by name, no two alike
    std::vector<LeftOut> left_out;             // in the archive's order
    std::shared_ptr<const PackSource> source;  // null when every file was kept
    std::shared_ptr<const PackTree> tree;      // every entry, for the other folders
    // Something in it, in any folder, was lost to damage (LeftOut::damaged).
    bool damaged = false;

    const PackedFile* find(std::string_view name) const;
    // A descriptor that reads the file from its first byte, as a file on
    // disk reads (an anonymous file in memory, made when it is opened and
    // gone when it is closed); -1 with errno set on failure.
    int open(std::string_view name) const;
};

// Reads the archive at `path`. Entries that cannot be read (encrypted, a
// method the library lacks, corrupt, too big, a name leading out of the
// archive) are left out and named; the archive is refused, ArchiveError, when
// it cannot be opened, its first entry cannot be found, or a read of it gets
// no answer within the deadline, and NotAnArchive when no format takes it.
Archive read_archive(const std::string& path, const ArchiveLimits& limits = {},
                     const ArchiveReads& reads = {});

// The archive showing the folder at `folder`, a path of folders from the
// one it showed first ("ART", "ART/SUB"; "" that one again), each step as
// the archive names it; nothing where it holds no such folder. The same
// reading: nothing is read or unpacked again.
std::optional<Archive> archive_folder(const Archive& a, std::string_view folder);

// False when this build has no archive library: read_archive then refuses
// every archive, saying so.
extern const bool archives_supported;

}  // namespace con
