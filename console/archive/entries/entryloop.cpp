/*
 * Runs one reading's steps in order: the next header, the entry limit, the charge for its name,
 * then its data, keeping each entry that gets that far. The first stop records one LeftOut in
 * stops and ends the loop. When nothing is kept yet, a damaged or spent stop throws ArchiveError
 * instead, since there is no archive to show.
 */
#include "console/archive/entries/entryloop.h"

#include <utility>

namespace con::archives {

ReadEntries read_entries(EntrySteps& steps, const ArchiveLimits& limits) {
    ReadEntries out;
    // Names the last entry kept, or "every entry" when none was; the true marks it as the rest of
    // the reading, which every shown folder lists.
    auto stop_after = [&](const std::string& why, bool damaged = false) {
        out.stops.push_back({out.entries.empty()
                                 ? "every entry"
                                 : "the rest of the archive after " + out.entries.back().path,
                             why,
                             true,
                             {},
                             damaged});
    };
    // Nothing read yet: there is no archive to show.
    auto refuse_first = [&](const std::string& why) {
        if (out.entries.empty()) throw ArchiveError(why);
    };
    for (;;) {
        ArchiveEntry e;
        std::string why;
        const EntrySteps::Header header = steps.next(out.entries.size(), e, why);
        if (header == EntrySteps::Header::end) break;
        if (header == EntrySteps::Header::damaged) {
            refuse_first("cannot be read (" + why + ")");
            stop_after(why, true);
            break;
        }
        if (header == EntrySteps::Header::spent) {
            refuse_first(why);
            stop_after(why);
            break;
        }
        // Counted before anything is kept for the entry.
        if (out.entries.size() == limits.entries) {
            stop_after("more than " + std::to_string(limits.entries) + " entries");
            break;
        }
        e.index = out.entries.size();
        // Its name is kept whatever becomes of it: counted before it is.
        if (std::string spent = steps.charge(e); !spent.empty()) {
            refuse_first(spent);
            stop_after(spent);
            break;
        }
        const EntrySteps::Data data = steps.read(e, why);
        if (data == EntrySteps::Data::spent_before) {
            refuse_first(why);
            stop_after(why);
            break;
        }
        out.entries.push_back(std::move(e));
        // The entry is already kept, so this stop never throws.
        if (data == EntrySteps::Data::spent_after) {
            stop_after(why);
            break;
        }
    }
    return out;
}

}  // namespace con::archives
