// How many records a ZIP's central directory holds, counted before the
// library reads it. The library's reader for a file it can seek in takes in
// the whole directory first, an entry kept in memory for every record,
// before it hands out the first entry: out of sight of the count kept entry
// by entry. So the records are counted here beforehand, found the way the
// library finds them: the last end record in the file's last 16 KiB, the
// directory's start it gives (or its ZIP64 end record's), the first record
// from there, then record after record up to an end record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace con {

// `n` bytes of the file at `at`, fewer at its end.
using ReadAt = std::function<std::string(uint64_t at, std::size_t n)>;

// An entry packed by one of the first PKZIP's methods (shrink, reduce,
// implode: 1 to 6), which the library does not unpack: what it takes to
// unpack it here.
struct ZipRecord {
    std::string name;  // as stored
    uint16_t flags = 0, method = 0;
    uint32_t crc = 0;
    uint64_t packed = 0, size = 0;
    uint64_t local_at = 0;  // its local header, as the library finds it
};

struct ZipDirectory {
    uint64_t records = 0;                // counted, up to one past the most asked for
    uint64_t bytes = 0;                  // the length of those records, names and all
    bool too_long = false;               // the walk read more than its budget of bytes
    std::vector<ZipRecord> old_methods;  // in the directory's order
    // The names of records whose local header an earlier record has: the
    // library hands out one entry for each local header, and so never these.
    std::vector<std::string> shared;
};

// The directory of the file of `size` bytes: no records when the library
// would not read it as a ZIP it seeks in. Counting ends past `most` records
// or `budget` bytes.
ZipDirectory zip_directory(const ReadAt& read_at, uint64_t size, uint64_t most, uint64_t budget);

}  // namespace con
