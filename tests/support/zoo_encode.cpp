#include "support/zoo_encode.h"

#include <cstdint>
#include <map>
#include <utility>

#include "support/lh5_encode.h"
#include "support/oldarchive_fields.h"

namespace vtest {

namespace {

class LsbWriter {
public:
    void put(uint32_t value, int n) {
        acc_ |= uint64_t(value) << have_;
        have_ += n;
        for (; have_ >= 8; have_ -= 8, acc_ >>= 8) out_ += static_cast<char>(acc_ & 0xFF);
    }
    std::string finish() {
        if (have_ > 0) out_ += static_cast<char>(acc_ & 0xFF);
        return out_;
    }

private:
    std::string out_;
    uint64_t acc_ = 0;
    int have_ = 0;
};

const std::string tag("\xdc\xa7\xc4\xfd", 4);

}  // namespace

std::string lzd(std::string_view data) {
    LsbWriter w;
    // The width follows the reader's table: it adds an entry after each
    // code but the first after a clear.
    int width = 9;
    unsigned max_code = 512, reader_free = 258, free_entry = 258;
    bool first = true;
    std::map<std::pair<unsigned, uint8_t>, unsigned> table;
    auto emit = [&](unsigned code) {
        w.put(code, width);
        if (first) {
            first = false;
            return;
        }
        if (reader_free < 8192) {
            ++reader_free;
            if (reader_free >= max_code && width < 13) {
                ++width;
                max_code <<= 1;
            }
        }
    };
    auto clear = [&] {
        w.put(256, width);
        width = 9;
        max_code = 512;
        reader_free = free_entry = 258;
        first = true;
        table.clear();
    };
    clear();
    if (!data.empty()) {
        unsigned ent = static_cast<uint8_t>(data[0]);
        for (std::size_t i = 1; i < data.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(data[i]);
            const auto found = table.find({ent, c});
            if (found != table.end()) {
                ent = found->second;
                continue;
            }
            emit(ent);
            if (free_entry < 8192) {
                table[{ent, c}] = free_entry++;
            } else {
                clear();
            }
            ent = c;
        }
        emit(ent);
    }
    w.put(257, width);
    return w.finish();
}

namespace {

// A directory record: of type 1 the fixed fields alone; of type 2 then
// the variable part's length, a time zone and the record's own CRC-16,
// and the variable part (the long name's and folder's lengths, the long
// name, the system, attributes and version), the CRC summed over the whole
// record with its field zero.
std::string record(const std::string& fixed, int type, const std::string& long_name) {
    if (type == 1) return fixed;
    const std::string var = static_cast<char>(long_name.size()) + std::string(1, '\0') + long_name +
                            le(0, 2) + le(0, 3) + le(0, 3);
    std::string r = fixed + le(static_cast<uint32_t>(var.size()), 2) + '\x7f' + le(0, 2) + var;
    r.replace(54, 2, le(crc16(r), 2));
    return r;
}

std::size_t record_bytes(int type, const std::string& long_name) {
    return type == 1 ? 51 : 56 + 2 + long_name.size() + 8;
}

}  // namespace

std::string zoo_archive(const std::vector<ZooFile>& files, int type) {
    std::string out = "ZOO 2.10 Archive.\x1a";
    out.resize(20, '\0');
    out += tag + le(34, 4) + le(static_cast<uint32_t>(-34), 4) + '\x02' + '\x00';
    for (const ZooFile& f : files) {
        const std::string data = f.method == 1   ? lzd(f.bytes)
                                 : f.method == 2 ? zoo_lh5(f.bytes)
                                                 : f.bytes;
        const uint32_t here = static_cast<uint32_t>(out.size());
        const uint32_t data_at = here + static_cast<uint32_t>(record_bytes(type, f.long_name));
        const uint32_t next = data_at + static_cast<uint32_t>(data.size());
        std::string name = f.name;
        name.resize(13, '\0');
        const std::string fixed =
            tag + static_cast<char>(type) + static_cast<char>(f.method) + le(next, 4) +
            le(data_at, 4) + le(0x2121, 2) + le(0, 2) + le(crc16(f.bytes), 2) +
            le(static_cast<uint32_t>(f.bytes.size()), 4) +
            le(static_cast<uint32_t>(data.size()), 4) + '\x02' + '\x00' +
            static_cast<char>(f.deleted ? 1 : 0) + '\0' + le(0, 4) + le(0, 2) + name;
        out += record(fixed, type, f.long_name) + data;
    }
    // The record that ends the chain: no next one.
    out +=
        record(tag + static_cast<char>(type) + '\0' + le(0, 4) + le(0, 4) + std::string(37, '\0'),
               type, "");
    return out;
}

}  // namespace vtest
