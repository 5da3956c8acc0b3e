#include "console/archive/ownformats/zoo.h"

#include <algorithm>
#include <cstdint>

#include "console/archive/decoders/lzd.h"
#include "console/archive/decoders/lzhblocks.h"
#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/ownformats/entrybytes.h"
#include "console/archive/ownformats/fields.h"

namespace con::archives {

namespace {

constexpr std::string_view tag("\xdc\xa7\xc4\xfd", 4);
constexpr std::size_t entry_fixed = 51;  // a directory entry's fields up to its DOS name's end
// ZOO 2.x's entries (of type 2) go on: the variable part's length, a time
// zone, and the entry's own CRC-16, summed over the whole entry, the
// variable part too, with that field zero.
constexpr std::size_t entry_more = 5;
constexpr std::size_t crc_at = entry_fixed + 3;

// Where a directory entry's fields stand.
namespace field {
constexpr std::size_t tag = 0, type = 4, method = 5, next = 6, data_at = 10, crc = 18;
constexpr std::size_t original = 20, packed = 24, deleted = 30, dos_name = 38;
constexpr std::size_t more_length =
    0;  // in the part after the fixed one: the variable part's length
}  // namespace field

// The archive's own header: its text, the tag at 20, then where the first
// entry is and that place's negation, to check it by.
namespace archive_field {
constexpr std::size_t tag = 20, first = 24, minus = 28, length = 32;
}  // namespace archive_field

class ZooReading : public OwnFormat {
public:
    ZooReading(OwnFile& file, uint64_t first) : file_(file), at_(first) {}

    Step next(OwnEntry& e, std::string& why) override {
        for (;;) {
            // Entries are read forward only: a chain that turns back would
            // go round for ever.
            if (at_ < last_) {
                why = "the chain of entries turns back";
                return Step::damaged;
            }
            std::string d;
            if (!file_.whole(at_, entry_fixed, d, why)) return Step::damaged;
            if (d.substr(field::tag, tag.size()) != tag) {
                why = "an entry's tag is missing";
                return Step::damaged;
            }
            std::string long_name;
            if (!read_more(d, long_name, why)) return Step::damaged;
            const uint32_t next = le(d, field::next, 4);
            if (next == 0) return Step::end;
            last_ = at_ + 1;
            at_ = next;
            if (d[field::deleted] != 0) continue;
            const int method = static_cast<uint8_t>(d[field::method]);
            const uint32_t data_at = le(d, field::data_at, 4);
            const uint16_t crc = static_cast<uint16_t>(le(d, field::crc, 2));
            ArchiveEntry& a = e.entry;
            const std::string name =
                !long_name.empty()
                    ? long_name
                    : d.substr(field::dos_name,
                               std::min<std::size_t>(d.find('\0', field::dos_name), entry_fixed) -
                                   field::dos_name);
            const char* fault = name.empty() ? "its name cannot be read" : bad_name(name.c_str());
            a.path = entry_path(fault != nullptr, name);
            if (fault) a.problem = fault;
            a.size = le(d, field::original, 4);
            e.header_bytes = d.size();
            e.packed_at = data_at;
            e.packed = le(d, field::packed, 4);
            if (!fault && method > 2)
                a.problem = "it is packed by a method murvex cannot unpack (" +
                            std::to_string(method) + ")";
            e.unpack = [method, crc, size = a.size](std::string_view data, std::string& out) {
                auto unpack = [&](std::string& into, std::string& why) {
                    if (method == 1) return unlzd(data, size, into, why);
                    MsbBits bits(data);
                    Unpacked to(into, size, ' ');
                    return lzh_blocks(bits, to, {14, 4, 8192}, why);
                };
                return entry_bytes(data, size, method == 0, out, unpack, crc16, crc);
            };
            return Step::entry;
        }
    }

private:
    // The rest of the entry at at_, whose first fields are `d`: of type 2,
    // its variable part read onto `d` and the whole checked by its CRC, the
    // long name taken from it when it has one. False, with `why`, for an
    // entry cut short, of an unknown type, or damaged.
    bool read_more(std::string& d, std::string& long_name, std::string& why) {
        const int type = static_cast<uint8_t>(d[field::type]);
        if (type == 1) return true;
        if (type != 2) {
            why = "an entry of an unknown type";
            return false;
        }
        std::string more, var;
        if (!file_.whole(at_ + entry_fixed, entry_more, more, why) ||
            !file_.whole(at_ + entry_fixed + entry_more, le(more, field::more_length, 2), var, why))
            return false;
        d += more;
        d += var;
        const uint16_t stored = static_cast<uint16_t>(le(d, crc_at, 2));
        std::string summed = d;
        summed[crc_at] = summed[crc_at + 1] = 0;
        if (crc16(summed) != stored) {
            why = "an entry's header CRC does not agree";
            return false;
        }
        // The variable part: the long name's length and the folder's, then
        // the long name, NUL-ended or filling its length.
        if (var.empty()) return true;
        const std::size_t name_length = static_cast<uint8_t>(var[0]);
        if (var.size() < 2 || 2 + name_length + static_cast<uint8_t>(var[1]) > var.size()) {
            why = "a malformed header";
            return false;
        }
        long_name = var.substr(2, name_length);
        long_name.resize(std::min(long_name.size(), long_name.find('\0')));
        return true;
    }

    OwnFile& file_;
    uint64_t at_;
    uint64_t last_ = 0;
};

}  // namespace

bool zoo_signature(std::string_view head) {
    return head.size() >= archive_field::tag + tag.size() &&
           head.substr(archive_field::tag, tag.size()) == tag;
}

std::unique_ptr<OwnFormat> read_zoo(OwnFile& file) {
    const std::string head = file.at(0, archive_field::length);
    if (head.size() < archive_field::length)
        throw ArchiveError("cannot be read (the archive is cut short)");
    const uint32_t start = le(head, archive_field::first, 4),
                   minus = le(head, archive_field::minus, 4);
    if (static_cast<uint32_t>(start + minus) != 0)
        throw ArchiveError("cannot be read (a malformed header)");
    return std::make_unique<ZooReading>(file, start);
}

}  // namespace con::archives
