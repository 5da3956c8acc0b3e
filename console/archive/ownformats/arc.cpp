#include "console/archive/ownformats/arc.h"

#include <cstdint>

#include "console/archive/decoders/unarc.h"
#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/ownformats/entrybytes.h"
#include "console/archive/ownformats/fields.h"

namespace con::archives {

namespace {

// The name field: up to 12 characters, closed by a zero byte within 13.
bool name_ok(std::string_view head) {
    const std::size_t end = head.find('\0', 2);
    if (end == std::string_view::npos || end == 2 || end > 14) return false;
    for (std::size_t i = 2; i < end; ++i)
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
        const std::string head = file_.at(at_, 29);
        // An archive may end at the file's end without its end mark.
        if (head.empty()) return Step::end;
        if (head[0] != 0x1A) {
            why = "a header is missing";
            return Step::damaged;
        }
        if (head.size() >= 2 && head[1] == 0) return Step::end;
        const int method = static_cast<uint8_t>(head[1]);
        const std::size_t length = method == 1 ? 25 : 29;
        if (head.size() < length) {
            why = "the archive is cut short";
            return Step::damaged;
        }
        if (!name_ok(head)) {
            why = "a malformed header";
            return Step::damaged;
        }
        ArchiveEntry& a = e.entry;
        a.path = std::string(head.substr(2, head.find('\0', 2) - 2));
        const uint32_t packed = le(head, 15, 4);
        const uint16_t crc = static_cast<uint16_t>(le(head, 23, 2));
        a.size = method == 1 ? packed : le(head, 25, 4);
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
    return head.size() >= 15 && head[0] == 0x1A && head[1] >= 1 && head[1] <= 11 && name_ok(head);
}

std::unique_ptr<OwnFormat> read_arc(OwnFile& file) { return std::make_unique<ArcReading>(file); }

}  // namespace con::archives
