#include "console/archive/ownformats/arc.h"

#include <cstdint>

#include "console/archive/decoders/unarc.h"
#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/ownformats/entrybytes.h"
#include "console/archive/ownformats/fields.h"

namespace con::archives {

namespace {

// Where an entry header's fields stand: the ^Z mark, the method, the name,
// then the sizes and the CRC-16. Method 1's header ends before the
// unpacked size: its files are stored, the size the packed one.
namespace field {
constexpr std::size_t mark = 0, method = 1, name = 2;
constexpr std::size_t name_end = 15;  // the name's 13 bytes, its zero among them
constexpr std::size_t packed = 15, crc = 23, original = 25;
constexpr std::size_t length_old = 25, length = 29;
}  // namespace field

// The name field: up to 12 characters, closed by a zero byte within 13.
bool name_ok(std::string_view head) {
    const std::size_t end = head.find('\0', field::name);
    if (end == std::string_view::npos || end == field::name || end >= field::name_end) return false;
    for (std::size_t i = field::name; i < end; ++i)
        if (static_cast<uint8_t>(head[i]) <= 0x20 || head[i] == 0x7F || head[i] == '/' ||
            head[i] == '\\')
            return false;
    return true;
}

const char* method_name(int method) {
    switch (method) {
    case 5:
    case 6:
    case 7:
        return "crunched by ARC 4";
    default:
        return nullptr;
    }
}

class ArcReading : public OwnFormat {
public:
    explicit ArcReading(OwnFile& file) : file_(file) {}

    Step next(OwnEntry& e, std::string& why) override {
        const std::string head = file_.at(at_, field::length);
        // An archive may end at the file's end without its end mark.
        if (head.empty()) return Step::end;
        if (head[field::mark] != 0x1A) {
            why = "a header is missing";
            return Step::damaged;
        }
        if (head.size() > field::method && head[field::method] == 0) return Step::end;
        const int method = static_cast<uint8_t>(head[field::method]);
        const std::size_t length = method == 1 ? field::length_old : field::length;
        if (head.size() < length) {
            why = "the archive is cut short";
            return Step::damaged;
        }
        if (!name_ok(head)) {
            why = "a malformed header";
            return Step::damaged;
        }
        ArchiveEntry& a = e.entry;
        a.path = std::string(head.substr(field::name, head.find('\0', field::name) - field::name));
        const uint32_t packed = le(head, field::packed, 4);
        const uint16_t crc = static_cast<uint16_t>(le(head, field::crc, 2));
        a.size = method == 1 ? packed : le(head, field::original, 4);
        e.header_bytes = length;
        e.packed_at = at_ + length;
        e.packed = packed;
        at_ += length + packed;
        if (const char* name = method_name(method))
            a.problem = std::string("it is ") + name + ", a method murvex cannot unpack";
        else if (method > 9)
            a.problem =
                "it is packed by a method murvex cannot unpack (" + std::to_string(method) + ")";
        e.unpack = [method, crc, size = a.size](std::string_view data, std::string& out) {
            auto unpack = [&](std::string& to, std::string& why) {
                return unarc(data, size, method, to, why);
            };
            return entry_bytes(data, size, method <= 2, out, unpack, crc16, crc);
        };
        return Step::entry;
    }

private:
    OwnFile& file_;
    uint64_t at_ = 0;
};

}  // namespace

bool arc_signature(std::string_view head) {
    return head.size() >= field::name_end && head[field::mark] == 0x1A &&
           head[field::method] >= 1 && head[field::method] <= 11 && name_ok(head);
}

std::unique_ptr<OwnFormat> read_arc(OwnFile& file) { return std::make_unique<ArcReading>(file); }

}  // namespace con::archives
