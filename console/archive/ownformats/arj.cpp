#include "console/archive/ownformats/arj.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "console/archive/decoders/unarj.h"
#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/ownformats/entrybytes.h"
#include "console/archive/ownformats/fields.h"

namespace con::archives {

namespace {

constexpr std::size_t most_header = 2600;  // ARJ's own bound on a basic header
constexpr std::size_t fixed_part = 30;     // a basic header's fields before its names

// A header: its id and the basic part's length, the basic part, its CRC-32.
constexpr std::size_t lead = 4, size_at = 2, crc_size = 4;

// Where the basic part's fields stand; the names start at its first byte's
// count.
namespace field {
constexpr std::size_t first_size = 0, flags = 4, method = 5, type = 6;
constexpr std::size_t packed = 12, original = 16, crc = 20;
}  // namespace field

// Header flags.
constexpr uint8_t garbled = 0x01;    // encrypted with a password
constexpr uint8_t continues = 0x04;  // a file, or the archive, goes on in the next volume
constexpr uint8_t continued = 0x08;  // a file began in the previous volume

// File types.
constexpr uint8_t binary = 0, text = 1, directory = 3, volume_label = 4;

uint32_t crc_of(std::string_view s) {
    return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0),
                                       reinterpret_cast<const Bytef*>(s.data()),
                                       static_cast<uInt>(s.size())));
}

// One header as read: its basic part, and where what follows it starts.
struct Header {
    std::string basic;  // empty for the archive's end
    uint64_t next = 0;  // past its extended headers
};

class ArjReading : public OwnFormat {
public:
    explicit ArjReading(OwnFile& file) : file_(file) {}

    // The main header; throws ArchiveError when it is damaged or the archive
    // one volume of several.
    void start() {
        Header h;
        std::string why;
        if (!read_header(0, h, why) || h.basic.empty())
            throw ArchiveError("cannot be read (" + (why.empty() ? "no main header" : why) + ")");
        if (static_cast<uint8_t>(h.basic[field::flags]) & continues)
            throw ArchiveError(
                "an ARJ archive of several volumes: murvex reads only an archive in one file");
        at_ = h.next;
    }

    Step next(OwnEntry& e, std::string& why) override {
        Header h;
        if (!read_header(at_, h, why)) return Step::damaged;
        if (h.basic.empty()) return Step::end;
        const std::string_view b = h.basic;
        const uint8_t first_size = static_cast<uint8_t>(b[field::first_size]);
        const uint8_t flags = static_cast<uint8_t>(b[field::flags]);
        const uint8_t method = static_cast<uint8_t>(b[field::method]);
        const uint8_t type = static_cast<uint8_t>(b[field::type]);
        const uint32_t packed = le(b, field::packed, 4), size = le(b, field::original, 4),
                       crc = le(b, field::crc, 4);
        std::string name(b.substr(first_size, b.find('\0', first_size) - first_size));
        // DOS paths: ARJ keeps the backslash of the packing system.
        std::replace(name.begin(), name.end(), '\\', '/');

        ArchiveEntry& a = e.entry;
        const char* name_fault = name.empty() ? "its name cannot be read" : bad_name(name.c_str());
        a.path = entry_path(name_fault != nullptr, name);
        a.size = size;
        e.header_bytes = h.next - at_;
        e.packed_at = h.next;
        e.packed = packed;
        at_ = h.next + packed;
        if (type == directory) {
            a.kind = ArchiveEntry::Kind::folder;
        } else if (type != binary && type != text) {
            a.kind = ArchiveEntry::Kind::other;
            a.problem =
                type == volume_label ? "it is a volume label" : "it is not an ordinary file";
        } else if (flags & garbled) {
            a.problem = "it is encrypted";
        } else if (flags & (continues | continued)) {
            a.problem = "it is split across the archive's volumes";
        } else if (method > 4) {
            a.problem =
                "it is packed by a method murvex cannot unpack (" + std::to_string(method) + ")";
        }
        if (name_fault) a.problem = name_fault;
        e.unpack = [method, crc, size](std::string_view data, std::string& out) {
            auto unpack = [&](std::string& to, std::string& why) {
                return unarj(data, size, method, to, why);
            };
            return entry_bytes(data, size, method == 0, out, unpack, crc_of, crc);
        };
        return Step::entry;
    }

private:
    // The header at `at`: its basic part checked against its CRC-32, and
    // each extended header after it against its own. False with `why` when
    // any is damaged or cut short.
    bool read_header(uint64_t at, Header& h, std::string& why) {
        const std::string head = file_.at(at, lead);
        if (head.size() < lead || static_cast<uint8_t>(head[0]) != 0x60 ||
            static_cast<uint8_t>(head[1]) != 0xEA) {
            why = head.size() < lead ? "the archive is cut short" : "a header is missing";
            return false;
        }
        const std::size_t size = le(head, size_at, 2);
        if (size == 0) {
            h.basic.clear();
            h.next = at + lead;
            return true;
        }
        if (size > most_header || size < fixed_part + 2) {
            why = "a header of an impossible size";
            return false;
        }
        std::string basic;
        if (!file_.whole(at + lead, size + crc_size, basic, why)) return false;
        if (crc_of(std::string_view(basic).substr(0, size)) != le(basic, size, crc_size)) {
            why = "a header's CRC does not agree";
            return false;
        }
        const std::size_t first_size = static_cast<uint8_t>(basic[field::first_size]);
        // The names after the fields, each closed by a zero byte.
        const std::size_t name_end = basic.find('\0', first_size);
        if (first_size < fixed_part || first_size >= size || name_end >= size ||
            basic.find('\0', name_end + 1) >= size) {
            why = "a malformed header";
            return false;
        }
        h.basic = basic.substr(0, size);
        uint64_t next = at + lead + size + crc_size;
        for (;;) {
            std::string ext;
            if (!file_.whole(next, 2, ext, why)) return false;
            const std::size_t n = le(ext, 0, 2);
            next += 2;
            if (n == 0) break;
            std::string body;
            if (!file_.whole(next, n + crc_size, body, why)) return false;
            if (crc_of(std::string_view(body).substr(0, n)) != le(body, n, crc_size)) {
                why = "an extended header's CRC does not agree";
                return false;
            }
            next += n + crc_size;
        }
        h.next = next;
        return true;
    }

    OwnFile& file_;
    uint64_t at_ = 0;
};

}  // namespace

bool arj_signature(OwnFile& file) {
    const std::string head = file.at(0, lead);
    if (head.size() < lead || static_cast<uint8_t>(head[0]) != 0x60 ||
        static_cast<uint8_t>(head[1]) != 0xEA)
        return false;
    const std::size_t size = le(head, size_at, 2);
    if (size < fixed_part + 2 || size > most_header) return false;
    const std::string basic = file.at(lead, size + crc_size);
    return basic.size() == size + crc_size &&
           crc_of(std::string_view(basic).substr(0, size)) == le(basic, size, crc_size);
}

std::unique_ptr<OwnFormat> read_arj(OwnFile& file) {
    auto r = std::make_unique<ArjReading>(file);
    r->start();
    return r;
}

}  // namespace con::archives
