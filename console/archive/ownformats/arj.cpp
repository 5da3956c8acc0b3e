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
        if (static_cast<uint8_t>(h.basic[4]) & continues)
            throw ArchiveError(
                "an ARJ archive of several volumes: murvex reads only an archive in one file");
        at_ = h.next;
    }

    Step next(OwnEntry& e, std::string& why) override {
        Header h;
        if (!read_header(at_, h, why)) return Step::damaged;
        if (h.basic.empty()) return Step::end;
        const std::string_view b = h.basic;
        const uint8_t first_size = static_cast<uint8_t>(b[0]);
        const uint8_t flags = static_cast<uint8_t>(b[4]);
        const uint8_t method = static_cast<uint8_t>(b[5]);
        const uint8_t type = static_cast<uint8_t>(b[6]);
        const uint32_t packed = le(b, 12, 4), size = le(b, 16, 4), crc = le(b, 20, 4);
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
        const std::string head = file_.at(at, 4);
        if (head.size() < 4 || static_cast<uint8_t>(head[0]) != 0x60 ||
            static_cast<uint8_t>(head[1]) != 0xEA) {
            why = head.size() < 4 ? "the archive is cut short" : "a header is missing";
            return false;
        }
        const std::size_t size = le(head, 2, 2);
        if (size == 0) {
            h.basic.clear();
            h.next = at + 4;
            return true;
        }
        if (size > most_header || size < fixed_part + 2) {
            why = "a header of an impossible size";
            return false;
        }
        std::string basic;
        if (!file_.whole(at + 4, size + 4, basic, why)) return false;
        if (crc_of(std::string_view(basic).substr(0, size)) != le(basic, size, 4)) {
            why = "a header's CRC does not agree";
            return false;
        }
        const std::size_t first_size = static_cast<uint8_t>(basic[0]);
        // The names after the fields, each closed by a zero byte.
        const std::size_t name_end = basic.find('\0', first_size);
        if (first_size < fixed_part || first_size >= size || name_end >= size ||
            basic.find('\0', name_end + 1) >= size) {
            why = "a malformed header";
            return false;
        }
        h.basic = basic.substr(0, size);
        uint64_t next = at + 4 + size + 4;
        for (;;) {
            std::string ext;
            if (!file_.whole(next, 2, ext, why)) return false;
            const std::size_t n = le(ext, 0, 2);
            next += 2;
            if (n == 0) break;
            std::string body;
            if (!file_.whole(next, n + 4, body, why)) return false;
            if (crc_of(std::string_view(body).substr(0, n)) != le(body, n, 4)) {
                why = "an extended header's CRC does not agree";
                return false;
            }
            next += n + 4;
        }
        h.next = next;
        return true;
    }

    OwnFile& file_;
    uint64_t at_ = 0;
};

}  // namespace

bool arj_signature(OwnFile& file) {
    const std::string head = file.at(0, 4);
    if (head.size() < 4 || static_cast<uint8_t>(head[0]) != 0x60 ||
        static_cast<uint8_t>(head[1]) != 0xEA)
        return false;
    const std::size_t size = le(head, 2, 2);
    if (size < fixed_part + 2 || size > most_header) return false;
    const std::string basic = file.at(4, size + 4);
    return basic.size() == size + 4 &&
           crc_of(std::string_view(basic).substr(0, size)) == le(basic, size, 4);
}

std::unique_ptr<OwnFormat> read_arj(OwnFile& file) {
    auto r = std::make_unique<ArjReading>(file);
    r->start();
    return r;
}

}  // namespace con::archives
