/*
 * Checks a 7z's header and a ZIP's central directory before the library reads them.
 * check_7z_header reads the start header, charges the header's unpacked size to the budget, then
 * gets the plain header, read as it stands or read packed and copied or LZMA-unpacked, and counts
 * its lists against limits.entries. zip_directory_of wraps zip_directory with reads from src that
 * stop once src is late. Both return quietly when a read ran late or failed.
 */
#include "console/archive/prechecks/archivechecks.h"

#include <optional>

#include "console/archive/prechecks/sevenzip.h"
#include "console/archive/prechecks/unlzma.h"

namespace con::archives {

void check_7z_header(Source& src, Budget& budget, const ArchiveLimits& limits,
                     const std::string& too_much) {
    const std::optional<SevenZipStart> start = sevenzip_start(src.read_at(0, 32));
    if (!start || start->header_size == 0) return;
    // The description of a packed header is a few dozen bytes.
    const std::string head = src.read_at(start->header_at, 4096);
    const std::optional<uint64_t> unpacked = sevenzip_header_unpacked(head, start->header_size);
    // value_or(0): a header neither plain nor a packed description charges nothing.
    budget.charge(unpacked.value_or(0));
    // A late or failed read returns here, before its short bytes are judged.
    if (src.late || src.error) return;
    if (budget.over()) throw ArchiveError(too_much);
    if (!unpacked) return;  // not a 7z header: the library says what it is

    std::string header;
    // A plain header: its stored size is its unpacked size, read whole.
    if (static_cast<uint8_t>(head[0]) == 0x01) {
        header = src.read_at(start->header_at, *unpacked);
    } else {
        const std::optional<SevenZipPacked> packed = sevenzip_packed(head);
        using M = SevenZipPacked::Method;
        if (packed && packed->method == M::encrypted)
            throw ArchiveError("cannot be read (its list of entries is encrypted)");
        if (!packed || packed->method == M::other)
            throw ArchiveError(
                "cannot be read (its list of entries is packed in a way murvex cannot check)");
        // The packed size is checked before it is read, so a huge stated size reads nothing.
        if (packed->size > limits.total_bytes) throw ArchiveError(too_much);
        // packed->at counts from the end of the 32-byte start header.
        std::string bytes = src.read_at(32 + packed->at, packed->size);
        if (src.late || src.error) return;
        std::string why;
        if (packed->method == M::copy) {
            header = std::move(bytes);
        } else if (std::optional<std::string> plain =
                       unpack_lzma(packed->method == M::lzma2, packed->properties, bytes,
                                   packed->unpacked, why)) {
            header = std::move(*plain);
        } else {
            throw ArchiveError("cannot be read (its list of entries " + why + ")");
        }
    }
    if (src.late || src.error) return;
    // 4 * entries lets the parse read as many pack streams as four per folder allow; entries 1000
    // reads counts up to 4000 before they are compared.
    const std::optional<SevenZipCounts> n = sevenzip_counts(header, 4 * limits.entries);
    if (!n) throw ArchiveError("cannot be read (its list of entries is damaged)");
    // A folder packs one file or more, and a folder at most four streams.
    if (n->files > limits.entries || n->folders > limits.entries ||
        n->substreams > limits.entries || n->pack_streams > 4 * limits.entries)
        throw ArchiveError("the archive lists more than " + std::to_string(limits.entries) +
                           " entries");
}

ZipDirectory zip_directory_of(Source& src, uint64_t size, const ArchiveLimits& limits,
                              const std::string& too_much) {
    ZipDirectory d = zip_directory(
        [&src](uint64_t at, std::size_t n) {
            // Once src is late, each further read returns empty without touching the source.
            return src.late ? std::string() : src.read_at(at, n);
        },
        size, limits.entries, limits.total_bytes);
    if (src.late || src.error) return {};
    if (d.too_long) throw ArchiveError(too_much);
    return d;
}

}  // namespace con::archives
