/*
 * Reads the archive formats the program unpacks itself. format_of picks a reader from the file's
 * first bytes. read_entries then takes entries from that reader one at a time, applies the entry,
 * per-file and total limits, unpacks each file's data and keeps a CRC-32 of it. When reading must
 * stop after some entries, the rest is recorded as left out; when it stops before any entry,
 * ArchiveError is thrown instead. read_own_format returns nothing when no format here claims the
 * file.
 */
#include "console/archive/formats/ownformats.h"

#include <zlib.h>

#include <memory>
#include <vector>

#include "console/archive/formats/arc.h"
#include "console/archive/formats/arj.h"
#include "console/archive/formats/foreign.h"
#include "console/archive/formats/lha.h"
#include "console/archive/formats/zoo.h"
#if VORK_UNARR
#include "console/archive/formats/rarsolid.h"
#endif

namespace con::archives {

namespace {

// zlib's CRC-32 of the whole string in one call, started from the value crc32(0, nullptr, 0)
// returns.
uint32_t crc_of(const std::string& bytes) {
    return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0),
                                       reinterpret_cast<const Bytef*>(bytes.data()),
                                       static_cast<uInt>(bytes.size())));
}

// The format's reader of the file, when its first bytes name one.
std::unique_ptr<OwnFormat> format_of(OwnFile& file, const ArchiveLimits& limits) {
    // At most 32 bytes, fewer for a shorter file. The readers are tried in this order, and the
    // refusal of foreign formats comes last.
    const std::string head = file.at(0, 32);
    if (arj_signature(file)) return read_arj(file);
    if (lha_signature(head)) return read_lha(file, limits);
    if (arc_signature(head)) return read_arc(file);
    // A solid RAR before 5: libarchive would leave out every entry.
    if (head.size() >= 12 && head.substr(0, 7) == std::string_view("Rar!\x1a\x07\x00", 7) &&
        static_cast<uint8_t>(head[9]) == 0x73 && (static_cast<uint8_t>(head[10]) & 0x08)) {
#if VORK_UNARR
        // Only a build with libunarr gets a reader for a solid RAR; otherwise the file is refused
        // here rather than passed on.
        return read_solid_rar(file, limits);
#else
        throw ArchiveError(
            "a solid RAR archive: this murvex was built without libunarr to read one");
#endif
    }
    if (zoo_signature(head)) return read_zoo(file);
    // A refused format throws with its named refusal, so no later reading takes the file.
    if (const std::optional<std::string> refusal = foreign_archive(head))
        throw ArchiveError(*refusal);
    // Null lets read_own_format return nothing, leaving the file to another reading.
    return nullptr;
}

Archive read_entries(OwnFile& file, OwnFormat& format, const ArchiveLimits& limits) {
    // Built once: an entry whose problem equals this exact string is recognized further down as
    // one that ran past the total.
    const std::string too_much = "the archive unpacks to more than " + amount(limits.total_bytes);
    std::vector<ArchiveEntry> entries;
    std::vector<LeftOut> stops;
    // With no entry kept yet, the whole archive fails with the reason. Otherwise everything after
    // the last kept entry's path is recorded as left out, and the loop then breaks.
    auto stop_after = [&](const std::string& why, bool damaged = false) {
        if (entries.empty()) throw ArchiveError(why);
        stops.push_back(
            {"the rest of the archive after " + entries.back().path, why, true, {}, damaged});
    };
    uint64_t used = 0;  // bytes unpacked: headers, names and data
    for (;;) {
        OwnEntry e;
        std::string why;
        const OwnFormat::Step step = format.next(e, why);
        // Checked after every step, before the step is used, so a header read past the read limit
        // stops the reading even when the step says end.
        if (file.read_too_much()) {
            stop_after(file.too_much());
            break;
        }
        if (step == OwnFormat::Step::end) break;
        if (step == OwnFormat::Step::damaged) {
            if (entries.empty()) throw ArchiveError("cannot be read (" + why + ")");
            stop_after(why, true);
            break;
        }
        // With a limit of 1000, the 1001st entry is the one that stops the reading.
        if (entries.size() == limits.entries) {
            stop_after("more than " + std::to_string(limits.entries) + " entries");
            break;
        }
        ArchiveEntry& a = e.entry;
        a.index = entries.size();
        // Headers and names count before any data, so a flood of empty entries still uses up the
        // total.
        used += e.header_bytes + a.path.size();
        if (used > limits.total_bytes) {
            stop_after(too_much);
            break;
        }
        // Only plain files with no problem yet are read. Folders, other kinds and entries already
        // faulted keep no bytes.
        const bool file_to_read = a.kind == ArchiveEntry::Kind::file && a.problem.empty();
        if (file_to_read && a.size > limits.file_bytes)
            a.problem = "it unpacks to more than " + amount(limits.file_bytes);
        else if (file_to_read && used + a.size > limits.total_bytes)
            a.problem = too_much;
        // The packers pack no worse than a little over the file's own size;
        // a packed size far beyond it is a lie, and is not read.
        else if (file_to_read && e.packed > 2 * a.size + 1024) {
            // With a 1000-byte file, a packed size of 3100 exceeds 2*1000+1024=3024 and is
            // refused, while 3000 is read.
            a.problem = "its data is damaged (its sizes do not agree)";
            a.damaged = true;
        } else if (file_to_read) {
            // file.at gives fewer bytes when the file ends early, which the size test below turns
            // into "cut short".
            const std::string packed = file.at(e.packed_at, static_cast<std::size_t>(e.packed));
            if (file.read_too_much()) {
                stop_after(file.too_much());
                break;
            }
            if (packed.size() != e.packed)
                a.problem = "its data is cut short";
            else
                a.problem = e.unpack(packed, a.bytes);
            // The unpacked bytes count against the total even when unpacking then reports a
            // problem.
            used += a.bytes.size();
            a.damaged = !a.problem.empty();
            // Only good data gets a CRC. Failed data is dropped, so a damaged entry holds no
            // bytes.
            if (a.problem.empty())
                a.crc = crc_of(a.bytes);
            else
                a.bytes = std::string();
        }
        // An entry that ran past the total is still listed, with its problem, before the rest is
        // left out.
        const bool over = a.problem == too_much;
        entries.push_back(std::move(a));
        if (over) {
            stop_after(too_much);
            break;
        }
    }
    return arrange(std::move(entries), std::move(stops));
}

}  // namespace

std::optional<Archive> read_own_format(int fd, uint64_t size, const ArchiveLimits& limits,
                                       const ArchiveReads& reads) {
    // format_of may throw ArchiveError for a damaged, refused or unreadable file, and that error
    // passes on to the caller.
    OwnFile file(fd, size, limits, reads);
    std::unique_ptr<OwnFormat> format = format_of(file, limits);
    if (!format) return std::nullopt;
    return read_entries(file, *format, limits);
}

}  // namespace con::archives
