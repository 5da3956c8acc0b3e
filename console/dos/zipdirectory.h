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

namespace con {

// `n` bytes of the file at `at`, fewer at its end.
using ReadAt = std::function<std::string(uint64_t at, std::size_t n)>;

struct ZipDirectory {
    uint64_t records = 0;   // counted, up to one past the most asked for
    bool too_long = false;  // the walk read more than its budget of bytes
};

// The directory of the file of `size` bytes: no records when the library
// would not read it as a ZIP it seeks in. Counting ends past `most` records
// or `budget` bytes.
ZipDirectory zip_directory(const ReadAt& read_at, uint64_t size, uint64_t most, uint64_t budget);

}  // namespace con
