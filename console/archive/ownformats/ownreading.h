// The archive formats this build reads itself, the library reading none of
// them (ARJ, ARC, ZOO), or not all of their entries (an LHA of -lh1-): the file known by its first
// bytes as the table of formats gives them, then read entry by entry through the one loop under the
// same limits as any archive: the entries' most, the budget every unpacked byte counts against
// (headers and names as well as data), the bytes read from the file, and the deadline of each read.
// Every file is kept at start, checked against the CRC its header gives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/archive/archive.h"
#include "console/archive/entries/archivetree.h"
#include "console/archive/ownformats/ownfile.h"

namespace con::archives {

// One entry as its format's header gives it, before its data is read.
struct OwnEntry {
    ArchiveEntry entry;         // its name, kind, size, and what is wrong with it already
    uint64_t header_bytes = 0;  // its header's length, names and all
    uint64_t packed_at = 0;     // its data's place in the file
    uint64_t packed = 0;        // and length
    // The data unpacked into `out`: empty when it was, the entry's problem
    // otherwise. Only asked of a file whose size is within its limit.
    std::function<std::string(std::string_view packed, std::string& out)> unpack;
};

// A format's reading of its headers, in the file's order.
class OwnFormat {
public:
    virtual ~OwnFormat() = default;
    enum class Step { entry, end, damaged };
    // The next entry into `e`; `damaged` with `why` when its header cannot
    // be read, which ends the reading (where the next one starts is not
    // known). Throws ArchiveError for a read that fails.
    virtual Step next(OwnEntry& e, std::string& why) = 0;

protected:
    // The next entry's path: its name, or where the name cannot stand,
    // "entry N", numbered from 1 in the file's order.
    std::string entry_path(bool name_faulty, const std::string& name) {
        ++entries_;
        return name_faulty ? "entry " + std::to_string(entries_) : name;
    }

private:
    std::size_t entries_ = 0;
};

// The archive of `fd` (taken over), an ordinary file of `size` bytes, when
// it is of a format read here; nothing when it is not. Throws ArchiveError
// when it is and cannot be read.
std::optional<Archive> read_own_format(int fd, uint64_t size, const ArchiveLimits& limits,
                                       const ArchiveReads& reads);

}  // namespace con::archives
