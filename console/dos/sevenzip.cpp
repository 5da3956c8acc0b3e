#include "console/dos/sevenzip.h"

#include <cstring>
#include <limits>

namespace con {

namespace {

constexpr uint8_t plain_header = 0x01, packed_header = 0x17;
constexpr uint8_t end_id = 0x00, pack_info = 0x06, unpack_info = 0x07, folder_id = 0x0B,
                  unpack_sizes = 0x0C, sizes_id = 0x09, crcs_id = 0x0A;

uint64_t le(std::string_view s, std::size_t at, std::size_t n) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint64_t(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

// The header's bytes read in order; every read past the end fails, and then
// every later one, so a parse runs to its end and is checked once.
class Bytes {
   public:
    explicit Bytes(std::string_view s) : s_(s) {}
    bool ok() const { return ok_; }
    uint8_t byte() {
        if (at_ >= s_.size()) ok_ = false;
        return ok_ ? static_cast<uint8_t>(s_[at_++]) : 0;
    }
    void skip(uint64_t n) {
        if (n > s_.size() - at_) ok_ = false;
        if (ok_) at_ += n;
    }
    // The format's numbers: the leading one bits of the first byte say how
    // many bytes follow, little-endian, above the first byte's rest.
    uint64_t number() {
        const uint8_t first = byte();
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            const uint8_t mask = 0x80 >> i;
            if (!(first & mask)) return value | (uint64_t(first & (mask - 1)) << (8 * i));
            value |= uint64_t(byte()) << (8 * i);
        }
        return value;
    }

   private:
    std::string_view s_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

uint64_t add(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

// One folder's coders: how many streams come out of it; 0 when malformed.
uint64_t folder_outputs(Bytes& b) {
    const uint64_t coders = b.number();
    uint64_t ins = 0, outs = 0;
    for (uint64_t c = 0; c < coders && b.ok(); ++c) {
        const uint8_t flags = b.byte();
        if (flags & 0x80) return 0;  // alternative methods: never written
        b.skip(flags & 0x0F);        // the method's id
        uint64_t in = 1, out = 1;
        if (flags & 0x10) {
            in = b.number();
            out = b.number();
        }
        if (flags & 0x20) b.skip(b.number());  // its properties
        ins = add(ins, in);
        outs = add(outs, out);
    }
    if (!b.ok() || outs == 0 || outs > 64 || ins > 64) return 0;
    for (uint64_t i = 0; i + 1 < outs; ++i) {  // the bonds between coders
        b.number();
        b.number();
    }
    const uint64_t packed = ins - (outs - 1);
    if (ins < outs - 1) return 0;
    if (packed > 1)
        for (uint64_t i = 0; i < packed; ++i) b.number();
    return b.ok() ? outs : 0;
}

}  // namespace

std::optional<SevenZipStart> sevenzip_start(std::string_view first) {
    static const char signature[6] = {'7', 'z', '\xBC', '\xAF', '\x27', '\x1C'};
    if (first.size() < 32 || std::memcmp(first.data(), signature, 6) != 0) return std::nullopt;
    SevenZipStart s;
    s.header_at = add(32, le(first, 12, 8));
    s.header_size = le(first, 20, 8);
    return s;
}

std::optional<uint64_t> sevenzip_header_unpacked(std::string_view header, uint64_t stored_size) {
    Bytes b(header);
    const uint8_t kind = b.byte();
    if (kind == plain_header) return stored_size;
    if (kind != packed_header) return std::nullopt;
    // The packed header is described as the packed streams of the archive's
    // files are: where they lie, then the folders that unpack them, then
    // every size each folder's coders put out.
    for (uint8_t id = b.byte(); b.ok() && id != end_id; id = b.byte()) {
        if (id == pack_info) {
            b.number();  // where the packed streams start
            const uint64_t streams = b.number();
            for (uint8_t p = b.byte(); b.ok() && p != end_id; p = b.byte()) {
                if (p == sizes_id) {
                    for (uint64_t i = 0; i < streams && b.ok(); ++i) b.number();
                } else if (p == crcs_id) {
                    const bool all = b.byte() != 0;
                    uint64_t defined = streams;
                    if (!all) {
                        defined = 0;
                        for (uint64_t i = 0; i < streams && b.ok(); i += 8) {
                            const uint8_t bits = b.byte();
                            for (int k = 0; k < 8 && i + k < streams; ++k) defined += (bits >> (7 - k)) & 1;
                        }
                    }
                    b.skip(defined > header.size() ? defined : defined * 4);
                } else {
                    return std::nullopt;
                }
            }
        } else if (id == unpack_info) {
            if (b.byte() != folder_id) return std::nullopt;
            const uint64_t folders = b.number();
            if (b.byte() != 0) return std::nullopt;  // folders kept elsewhere: never written
            uint64_t outputs = 0;
            for (uint64_t f = 0; f < folders && b.ok(); ++f) {
                const uint64_t n = folder_outputs(b);
                if (n == 0) return std::nullopt;
                outputs = add(outputs, n);
            }
            if (b.byte() != unpack_sizes) return std::nullopt;
            uint64_t total = 0;
            for (uint64_t i = 0; i < outputs && b.ok(); ++i) total = add(total, b.number());
            if (!b.ok()) return std::nullopt;
            return total;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace con
