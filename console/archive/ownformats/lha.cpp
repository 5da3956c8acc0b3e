#include "console/archive/ownformats/lha.h"

#include <algorithm>
#include <cstdint>

#include "console/archive/decoders/lzhblocks.h"
#include "console/archive/decoders/lzhuf.h"
#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/ownformats/entrybytes.h"
#include "console/archive/ownformats/fields.h"

namespace con::archives {

namespace {

// One header as read.
struct Header {
    std::string method;  // "-lh1-"
    std::string name;    // with '/' between folders
    uint64_t packed = 0, size = 0;
    uint16_t crc = 0;
    uint64_t data_at = 0;  // the entry's data, after the header
    uint64_t bytes = 0;    // the header's length
};

enum class Got { header, end, damaged };

// Where a header's fields stand, from its first byte. Every level begins
// alike up to the level byte; levels 0 and 1 then give the name and the
// file's CRC-16 after it (level 1 the OS and the first extended header's
// length after that), level 2 its CRC-16 at once and extended headers only.
namespace field {
constexpr std::size_t size =
    0;  // levels 0, 1: the header's length less 2; level 2: all of it, 2 bytes
constexpr std::size_t checksum = 1;  // levels 0, 1: the sum of the bytes after the first two
constexpr std::size_t method = 2;    // "-lh5-", 5 bytes
constexpr std::size_t method_size = 5;
constexpr std::size_t packed = 7;     // 4 bytes
constexpr std::size_t original = 11;  // 4 bytes
constexpr std::size_t level = 20;
constexpr std::size_t name_length = 21;  // levels 0, 1
constexpr std::size_t name = 22;         // levels 0, 1
constexpr std::size_t crc2 = 21;         // level 2: the file's CRC-16
constexpr std::size_t extended2 = 24;    // level 2: the first extended header's length
constexpr std::size_t fixed2 = 26;       // level 2: the fixed part
// Levels 0 and 1 after the name: the CRC-16, and for level 1 the OS byte
// and the first extended header's length.
constexpr std::size_t after_name = 2, after_name1 = 3;
// Level 1: the first extended header's length, the header's last 2 bytes.
constexpr std::size_t next_length = 2;
}  // namespace field

// An extended header: its type, its data, and the next one's length last.
constexpr std::size_t ext_type = 0, ext_data = 1, ext_next = 2;
enum ExtType : uint8_t { ext_crc = 0x00, ext_filename = 0x01, ext_folder = 0x02 };

// A path as LHA stores it: DOS's backslash, or 0xFF between folders.
std::string path_of(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    std::replace(name.begin(), name.end(), '\xff', '/');
    return name;
}

// A name field as far as its first zero byte: what the library and the
// unpackers, which read it as a C string, make of it. Kept whole, a name
// holding a zero would be another file's here than there, and its parts
// after the zero would pass unchecked by the limits on a name.
std::string up_to_nul(std::string_view field) {
    return std::string(field.substr(0, field.find('\0')));
}

// The extended headers from `at` on, the first `size` bytes long: the names
// they give taken into `h`. False with `why` when one is cut short or
// malformed; `end` is where they end, `crc_at` (0 for none) the place of the
// header's own CRC-16.
bool read_extended(OwnFile& file, uint64_t at, std::size_t size, Header& h, uint64_t& end,
                   uint64_t& crc_at, std::string& why) {
    std::string folder;
    crc_at = 0;
    while (size != 0) {
        if (size < 1 + ext_next) {
            why = "a malformed header";
            return false;
        }
        std::string ext;
        if (!file.whole(at, size, ext, why)) return false;
        const std::string_view data = std::string_view(ext).substr(ext_data, size - 1 - ext_next);
        const uint8_t type = static_cast<uint8_t>(ext[ext_type]);
        if (type == ext_crc && data.size() >= 2) {
            crc_at = at + ext_data;
        } else if (type == ext_filename) {
            h.name = up_to_nul(data);
        } else if (type == ext_folder) {
            folder = up_to_nul(data);
        }
        at += size;
        size = le(ext, size - ext_next, 2);
    }
    end = at;
    if (!folder.empty()) {
        if (folder.back() != '\xff' && folder.back() != '/' && folder.back() != '\\') folder += '/';
        h.name = folder + h.name;
    }
    return true;
}

Got read_header(OwnFile& file, uint64_t at, Header& h, std::string& why) {
    const std::string head = file.at(at, field::fixed2);
    if (head.empty() || head[field::size] == 0) return Got::end;
    if (head.size() < field::name) {
        why = "the archive is cut short";
        return Got::damaged;
    }
    h.method = head.substr(field::method, field::method_size);
    h.packed = le(head, field::packed, 4);
    h.size = le(head, field::original, 4);
    const int level = static_cast<uint8_t>(head[field::level]);
    if (level == 0 || level == 1) {
        const std::size_t size = 2 + static_cast<uint8_t>(head[field::size]);
        // The fields up to the name's length, and the CRC after the name.
        if (size < field::name + field::after_name) {
            why = "a malformed header";
            return Got::damaged;
        }
        std::string b;
        if (!file.whole(at, size, b, why)) return Got::damaged;
        uint8_t sum = 0;
        for (std::size_t i = field::checksum + 1; i < size; ++i)
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(b[i]));
        const std::size_t name_length = static_cast<uint8_t>(b[field::name_length]);
        const std::size_t fixed =
            field::name + name_length + field::after_name + (level == 1 ? field::after_name1 : 0);
        if (sum != static_cast<uint8_t>(b[field::checksum])) {
            why = "a header's checksum does not agree";
            return Got::damaged;
        }
        if (fixed > size) {
            why = "a malformed header";
            return Got::damaged;
        }
        h.name = up_to_nul(std::string_view(b).substr(field::name, name_length));
        h.crc = static_cast<uint16_t>(le(b, field::name + name_length, 2));
        uint64_t end = at + size;
        if (level == 1) {
            // The packed size counts the extended headers too.
            uint64_t crc_at = 0;
            if (!read_extended(file, at + size, le(b, size - field::next_length, 2), h, end, crc_at,
                               why))
                return Got::damaged;
            if (end - (at + size) > h.packed) {
                why = "a malformed header";
                return Got::damaged;
            }
            h.packed -= end - (at + size);
        }
        h.data_at = end;
        h.bytes = end - at;
    } else if (level == 2) {
        const std::size_t size = le(head, field::size, 2);
        if (head.size() < field::fixed2) {
            why = "the archive is cut short";
            return Got::damaged;
        }
        if (size < field::fixed2) {
            why = "a malformed header";
            return Got::damaged;
        }
        uint64_t end = 0, crc_at = 0;
        if (!read_extended(file, at + field::fixed2, le(head, field::extended2, 2), h, end, crc_at,
                           why))
            return Got::damaged;
        if (end - at > size) {
            why = "a malformed header";
            return Got::damaged;
        }
        // The header's own CRC-16, when an extended header holds it, sums
        // the whole header with that field zeroed.
        if (crc_at) {
            std::string whole;
            if (!file.whole(at, size, whole, why)) return Got::damaged;
            const std::size_t p = static_cast<std::size_t>(crc_at - at);
            const uint16_t stored = static_cast<uint16_t>(le(whole, p, 2));
            whole[p] = whole[p + 1] = 0;
            if (crc16(whole) != stored) {
                why = "a header's CRC does not agree";
                return Got::damaged;
            }
        }
        h.crc = static_cast<uint16_t>(le(head, field::crc2, 2));
        h.data_at = at + size;
        h.bytes = size;
    } else {
        why = "a header of an unknown level";
        return Got::damaged;
    }
    h.name = path_of(h.name);
    return Got::header;
}

class LhaReading : public OwnFormat {
public:
    explicit LhaReading(OwnFile& file) : file_(file) {}

    Step next(OwnEntry& e, std::string& why) override {
        Header h;
        const Got got = read_header(file_, at_, h, why);
        if (got == Got::end) return Step::end;
        if (got == Got::damaged) return Step::damaged;
        at_ = h.data_at + h.packed;
        ArchiveEntry& a = e.entry;
        const char* name_fault =
            h.name.empty() ? "its name cannot be read" : bad_name(h.name.c_str());
        a.path = entry_path(name_fault != nullptr, h.name);
        a.size = h.size;
        e.header_bytes = h.bytes;
        e.packed_at = h.data_at;
        e.packed = h.packed;
        if (h.method == "-lhd-") {
            a.kind = ArchiveEntry::Kind::folder;
            return Step::entry;
        }
        if (name_fault)
            a.problem = name_fault;
        else if (h.method != "-lh0-" && h.method != "-lh1-" && h.method != "-lh5-" &&
                 h.method != "-lh6-" && h.method != "-lh7-")
            a.problem =
                "it is packed by a method murvex cannot unpack (" + printable(h.method) + ")";
        const std::string method = h.method;
        const uint16_t crc = h.crc;
        const std::size_t size = h.size;
        e.unpack = [method, crc, size](std::string_view data, std::string& out) {
            auto unpack = [&](std::string& into, std::string& why) {
                if (method == "-lh1-") return unlzhuf(data, size, into, why);
                MsbBits bits(data);
                Unpacked to(into, size, ' ');
                const LzhShape shape = method == "-lh5-"   ? LzhShape{14, 4, 8192}
                                       : method == "-lh6-" ? LzhShape{16, 5, 32768}
                                                           : LzhShape{17, 5, 65536};
                return lzh_blocks(bits, to, shape, why);
            };
            return entry_bytes(data, size, method == "-lh0-", out, unpack, crc16, crc);
        };
        return Step::entry;
    }

private:
    // A method's name as a message may show it.
    static std::string printable(std::string s) {
        for (char& c : s)
            if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E) c = '?';
        return s;
    }

    OwnFile& file_;
    uint64_t at_ = 0;
};

}  // namespace

bool lha_signature(std::string_view head) {
    const std::size_t method_end = field::method + field::method_size - 1;
    return head.size() >= field::name && head[field::method] == '-' &&
           head[field::method + 1] == 'l' && head[method_end] == '-' &&
           static_cast<uint8_t>(head[field::level]) <= 2;
}

std::unique_ptr<OwnFormat> read_lha(OwnFile& file, const ArchiveLimits& limits) {
    // Only an LHA with an -lh1- entry is read here: its headers walked first.
    uint64_t at = 0;
    bool lh1 = false;
    for (std::size_t n = 0; n <= limits.entries && !lh1 && !file.read_too_much(); ++n) {
        Header h;
        std::string why;
        if (read_header(file, at, h, why) != Got::header) break;
        lh1 = h.method == "-lh1-";
        at = h.data_at + h.packed;
    }
    if (!lh1) return nullptr;
    return std::make_unique<LhaReading>(file);
}

}  // namespace con::archives
