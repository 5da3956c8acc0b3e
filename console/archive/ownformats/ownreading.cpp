#include "console/archive/ownformats/ownreading.h"

#include <zlib.h>

#include <memory>
#include <vector>

#include "console/archive/entries/entryloop.h"
#include "console/archive/formats/formattable.h"
#include "console/archive/ownformats/arc.h"
#include "console/archive/ownformats/arj.h"
#include "console/archive/ownformats/lha.h"
#include "console/archive/ownformats/zoo.h"
#if VORK_UNARR
#include "console/archive/ownformats/rarsolid.h"
#endif

namespace con::archives {

namespace {

uint32_t crc_of(const std::string& bytes) {
    return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0),
                                       reinterpret_cast<const Bytef*>(bytes.data()),
                                       static_cast<uInt>(bytes.size())));
}

// A RAR before 5 whose main header says solid: the marker block, then the
// main header's CRC, its type and its flags.
bool solid_rar_signature(std::string_view head) {
    constexpr std::string_view marker("Rar!\x1a\x07\x00", 7);
    constexpr std::size_t type_at = 9, flags_at = 10;
    constexpr uint8_t main_header = 0x73, solid = 0x08;
    return head.size() >= 12 && head.starts_with(marker) &&
           static_cast<uint8_t>(head[type_at]) == main_header &&
           (static_cast<uint8_t>(head[flags_at]) & solid);
}

// The reader of the file, when the table's first format its first bytes
// take is one read here; nothing when it is the library's. A refused
// format is refused.
std::unique_ptr<OwnFormat> format_of(OwnFile& file, const ArchiveLimits& limits) {
    const std::string head = file.at(0, 32);
    for (const ArchiveFormat& f : archive_formats()) {
        switch (f.reader) {
        case FormatReader::library:
            break;
        case FormatReader::arj:
            if (arj_signature(file)) return read_arj(file);
            break;
        case FormatReader::lha_lh1:
            if (lha_signature(head)) return read_lha(file, limits);
            break;
        case FormatReader::arc:
            if (arc_signature(head)) return read_arc(file);
            break;
        case FormatReader::zoo:
            if (zoo_signature(head)) return read_zoo(file);
            break;
        case FormatReader::rar_solid:
            // A solid RAR before 5: libarchive would leave out every entry.
            if (!solid_rar_signature(head)) break;
#if VORK_UNARR
            return read_solid_rar(file, limits);
#else
            throw ArchiveError(
                "a solid RAR archive: this murvex was built without libunarr to read one");
#endif
        case FormatReader::refused:
            if (begins_as(f, head))
                throw ArchiveError(std::string(f.kind) + ": a format murvex does not read");
            break;
        }
    }
    return nullptr;
}

// The own formats' steps through the one loop: each header as the format
// reads it, the budget counted here, every file's data read whole and kept.
class OwnSteps : public EntrySteps {
public:
    OwnSteps(OwnFile& file, OwnFormat& format, const ArchiveLimits& limits)
        : file_(file),
          format_(format),
          limits_(limits),
          too_much_("the archive unpacks to more than " + amount(limits.total_bytes)) {}

    Header next(std::size_t, ArchiveEntry& e, std::string& why) override {
        current_ = OwnEntry{};
        const OwnFormat::Step step = format_.next(current_, why);
        if (file_.read_too_much()) {
            why = file_.too_much();
            return Header::spent;
        }
        if (step == OwnFormat::Step::end) return Header::end;
        if (step == OwnFormat::Step::damaged) return Header::damaged;
        e = std::move(current_.entry);
        return Header::entry;
    }

    std::string charge(const ArchiveEntry& a) override {
        used_ += current_.header_bytes + a.path.size();
        return used_ > limits_.total_bytes ? too_much_ : std::string();
    }

    Data read(ArchiveEntry& a, std::string& why) override {
        const bool file_to_read = a.kind == ArchiveEntry::Kind::file && a.problem.empty();
        if (file_to_read && a.size > limits_.file_bytes)
            a.problem = "it unpacks to more than " + amount(limits_.file_bytes);
        else if (file_to_read && used_ + a.size > limits_.total_bytes)
            a.problem = too_much_;
        // The packers pack no worse than a little over the file's own size;
        // a packed size far beyond it is a lie, and is not read.
        else if (file_to_read && current_.packed > 2 * a.size + 1024) {
            a.problem = "its data is damaged (its sizes do not agree)";
            a.damaged = true;
        } else if (file_to_read) {
            const std::string packed =
                file_.at(current_.packed_at, static_cast<std::size_t>(current_.packed));
            if (file_.read_too_much()) {
                why = file_.too_much();
                return Data::spent_before;
            }
            if (packed.size() != current_.packed)
                a.problem = "its data is cut short";
            else
                a.problem = current_.unpack(packed, a.bytes);
            used_ += a.bytes.size();
            a.damaged = !a.problem.empty();
            if (a.problem.empty())
                a.crc = crc_of(a.bytes);
            else
                a.bytes = std::string();
        }
        if (a.problem != too_much_) return Data::read;
        why = too_much_;
        return Data::spent_after;
    }

private:
    OwnFile& file_;
    OwnFormat& format_;
    const ArchiveLimits& limits_;
    const std::string too_much_;
    OwnEntry current_;
    uint64_t used_ = 0;  // bytes unpacked: headers, names and data
};

}  // namespace

std::optional<Archive> read_own_format(int fd, uint64_t size, const ArchiveLimits& limits,
                                       const ArchiveReads& reads) {
    OwnFile file(fd, size, limits, reads);
    std::unique_ptr<OwnFormat> format = format_of(file, limits);
    if (!format) return std::nullopt;
    OwnSteps steps(file, *format, limits);
    ReadEntries read = read_entries(steps, limits);
    return arrange(std::move(read.entries), std::move(read.stops));
}

}  // namespace con::archives
