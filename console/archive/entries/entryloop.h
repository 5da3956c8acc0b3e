// The one loop over an archive's entries that every reading goes through,
// the library's and our own formats' alike: each header, then what the
// entry costs, then its data, stopping where the archive is damaged, an
// entry is one past the most, or the budget is spent, and naming where the
// reading stopped. A reading says how to do each step; the loop says what
// follows from it, once for all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/archive/archive.h"
#include "console/archive/entries/archivetree.h"

namespace con::archives {

// One reading's steps, in the archive's order.
class EntrySteps {
public:
    virtual ~EntrySteps() = default;

    enum class Header { entry, end, damaged, spent };
    // The next entry's header into `e`, the `index`th; `why` says what
    // ended the reading for `damaged` (where the next header starts is not
    // known) and `spent` (the budget). Throws ArchiveError for a read that
    // fails.
    virtual Header next(std::size_t index, ArchiveEntry& e, std::string& why) = 0;

    // What is kept of `e` besides its data (its name, its header) charged:
    // why the budget is spent by it, or "".
    virtual std::string charge(const ArchiveEntry& e) = 0;

    enum class Data { read, spent_after, spent_before };
    // The entry's data read, or its problem said; `why` the budget spent,
    // with `e` kept (`spent_after`) or not reached (`spent_before`).
    virtual Data read(ArchiveEntry& e, std::string& why) = 0;
};

struct ReadEntries {
    std::vector<ArchiveEntry> entries;
    std::vector<LeftOut> stops;  // where the reading stopped, and why: one at most
};

// Every entry `steps` reads, within `limits.entries`. Throws ArchiveError
// when the reading stops before its first entry (other than at the most of
// entries): the archive then cannot be read at all.
ReadEntries read_entries(EntrySteps& steps, const ArchiveLimits& limits);

}  // namespace con::archives
