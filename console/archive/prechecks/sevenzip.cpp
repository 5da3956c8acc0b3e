#include "console/archive/prechecks/sevenzip.h"

#include <cstring>
#include <limits>
#include <vector>

namespace con {

namespace {

// The property ids of the header's parts.
constexpr uint8_t end_id = 0x00, header_id = 0x01, archive_properties = 0x02,
                  additional_streams = 0x03, main_streams = 0x04, files_info = 0x05,
                  pack_info = 0x06, unpack_info = 0x07, substreams_info = 0x08, sizes_id = 0x09,
                  crcs_id = 0x0A, folder_id = 0x0B, unpack_sizes = 0x0C, unpack_counts = 0x0D,
                  packed_header = 0x17;

uint64_t le(std::string_view s, std::size_t at, std::size_t n) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint64_t(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

uint64_t add(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

// The header's bytes read in order; every read past the end fails, and then
// every later one, so a parse runs to its end and is checked once.
class Bytes {
public:
    explicit Bytes(std::string_view s) : s_(s) {}
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    std::size_t left() const { return s_.size() - at_; }
    uint8_t byte() {
        if (at_ >= s_.size()) ok_ = false;
        return ok_ ? static_cast<uint8_t>(s_[at_++]) : 0;
    }
    std::string_view take(uint64_t n) {
        if (n > left()) ok_ = false;
        if (!ok_) return {};
        std::string_view v = s_.substr(at_, n);
        at_ += n;
        return v;
    }
    void skip(uint64_t n) { take(n); }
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
    // A count of things each stored in a byte or more: one the bytes left
    // cannot hold is malformed, so no list is ever sized by a lie.
    uint64_t count() {
        const uint64_t n = number();
        if (n > left()) ok_ = false;
        return ok_ ? n : 0;
    }

private:
    std::string_view s_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// A list of `n` bits, first bit highest; how many are set.
uint64_t bits(Bytes& b, uint64_t n, std::vector<bool>* out = nullptr) {
    uint64_t set = 0;
    uint8_t byte = 0;
    for (uint64_t i = 0; i < n && b.ok(); ++i) {
        if (i % 8 == 0) byte = b.byte();
        const bool bit = (byte >> (7 - i % 8)) & 1;
        set += bit;
        if (out) out->push_back(bit);
    }
    return set;
}

// CRCs of `n` streams, all of them or those a list of bits names.
void digests(Bytes& b, uint64_t n, std::vector<bool>* defined = nullptr) {
    uint64_t count = n;
    if (b.byte() != 0) {
        if (defined) defined->assign(n, true);
    } else {
        count = bits(b, n, defined);
    }
    if (count > b.left() / 4) b.fail();
    b.skip(count * 4);
}

struct Coder {
    std::string_view id, properties;
};

struct Folder {
    uint64_t coders = 0, outs = 0;
    Coder first;
    bool crc = false;         // its unpacked stream's CRC is known
    uint64_t substreams = 1;  // files packed in it
};

// What one streams description (the archive's files, or a packed header)
// holds. Reading stops, `over` set, at a count beyond the most asked for.
struct Streams {
    uint64_t most = 0;
    bool over = false;
    uint64_t pack_at = 0, pack_streams = 0, first_pack_size = 0;
    uint64_t folder_count = 0;  // as stated, even when beyond the most
    std::vector<Folder> folders;
    std::vector<uint64_t> unpacked;  // each folder's first output's size
    uint64_t substreams = 0;

    bool beyond(uint64_t n) {
        over = over || n > most;
        return over;
    }
};

void read_pack_info(Bytes& b, Streams& s) {
    s.pack_at = b.number();
    s.pack_streams = b.count();
    if (s.beyond(s.pack_streams)) return;
    for (uint8_t id = b.byte(); b.ok() && id != end_id; id = b.byte()) {
        if (id == sizes_id) {
            for (uint64_t i = 0; i < s.pack_streams && b.ok(); ++i) {
                const uint64_t size = b.number();
                if (i == 0) s.first_pack_size = size;
            }
        } else if (id == crcs_id) {
            digests(b, s.pack_streams);
        } else {
            b.fail();
        }
    }
}

// One folder's coders, the bonds between them and its packed streams.
void read_folder(Bytes& b, Folder& f) {
    f.coders = b.count();
    if (f.coders == 0 || f.coders > 64) return b.fail();
    uint64_t ins = 0;
    for (uint64_t c = 0; c < f.coders && b.ok(); ++c) {
        const uint8_t flags = b.byte();
        if (flags & 0x80) return b.fail();  // alternative methods: never written
        Coder coder;
        coder.id = b.take(flags & 0x0F);
        uint64_t in = 1, out = 1;
        if (flags & 0x10) {
            in = b.number();
            out = b.number();
        }
        if (flags & 0x20) coder.properties = b.take(b.count());
        if (in > 64 || out > 64) return b.fail();
        if (c == 0) f.first = coder;
        ins += in;
        f.outs += out;
    }
    if (!b.ok() || f.outs == 0 || ins < f.outs - 1) return b.fail();
    for (uint64_t i = 0; i + 1 < f.outs; ++i) {  // the bonds between coders
        b.number();
        b.number();
    }
    const uint64_t packed = ins - (f.outs - 1);
    if (packed > 1)
        for (uint64_t i = 0; i < packed; ++i) b.number();
}

void read_unpack_info(Bytes& b, Streams& s) {
    if (b.byte() != folder_id) return b.fail();
    const uint64_t folders = b.count();
    s.folder_count = folders;
    if (s.beyond(folders)) return;
    if (b.byte() != 0) return b.fail();  // folders kept elsewhere: never written
    s.folders.resize(folders);
    for (Folder& f : s.folders) {
        if (!b.ok()) return;
        read_folder(b, f);
    }
    if (b.byte() != unpack_sizes) return b.fail();
    for (const Folder& f : s.folders)
        for (uint64_t i = 0; i < f.outs && b.ok(); ++i) {
            const uint64_t size = b.number();
            if (i == 0) s.unpacked.push_back(size);
        }
    for (uint8_t id = b.byte(); b.ok() && id != end_id; id = b.byte()) {
        if (id != crcs_id) return b.fail();
        std::vector<bool> known;
        digests(b, folders, &known);
        for (std::size_t i = 0; i < known.size() && b.ok(); ++i) s.folders[i].crc = known[i];
    }
}

void read_substreams(Bytes& b, Streams& s) {
    uint8_t id = b.byte();
    if (id == unpack_counts) {
        for (Folder& f : s.folders) f.substreams = b.count();
        id = b.byte();
    }
    uint64_t total = 0, unknown_crcs = 0;
    for (const Folder& f : s.folders) {
        total = add(total, f.substreams);
        if (f.substreams != 1 || !f.crc) unknown_crcs = add(unknown_crcs, f.substreams);
    }
    s.substreams = total;
    if (!b.ok() || s.beyond(total)) return;
    if (id == sizes_id) {
        // The last file of each folder takes what the others leave.
        for (const Folder& f : s.folders)
            for (uint64_t i = 1; i < f.substreams && b.ok(); ++i) b.number();
        id = b.byte();
    }
    for (; b.ok() && id != end_id; id = b.byte()) {
        if (id != crcs_id) return b.fail();
        digests(b, unknown_crcs);
    }
}

// A streams description up to its end; false when it is malformed.
bool read_streams(Bytes& b, Streams& s) {
    bool substreams = false;
    for (uint8_t id = b.byte(); b.ok() && id != end_id; id = b.byte()) {
        if (id == pack_info)
            read_pack_info(b, s);
        else if (id == unpack_info)
            read_unpack_info(b, s);
        else if (id == substreams_info) {
            read_substreams(b, s);
            substreams = true;
        } else
            b.fail();
        if (s.over) return true;
    }
    if (!substreams) s.substreams = s.folders.size();
    return b.ok();
}

SevenZipPacked::Method method_of(std::string_view id) {
    using M = SevenZipPacked::Method;
    if (id.size() == 1 && id[0] == 0x00) return M::copy;
    if (id.size() == 1 && id[0] == 0x21) return M::lzma2;
    if (id == std::string_view("\x03\x01\x01", 3)) return M::lzma;
    if (id == std::string_view("\x06\xF1\x07\x01", 4)) return M::encrypted;
    return M::other;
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
    if (kind == header_id) return stored_size;
    if (kind != packed_header) return std::nullopt;
    // The packed header is described as the packed streams of the archive's
    // files are: where they lie, then the folders that unpack them, then
    // every size each folder's coders put out.
    Streams s;
    s.most = std::numeric_limits<uint64_t>::max();
    if (!read_streams(b, s)) return std::nullopt;
    uint64_t total = 0;
    for (uint64_t size : s.unpacked) total = add(total, size);
    return total;
}

std::optional<SevenZipPacked> sevenzip_packed(std::string_view header) {
    Bytes b(header);
    if (b.byte() != packed_header) return std::nullopt;
    Streams s;
    s.most = 1;
    if (!read_streams(b, s) || s.over || s.folders.size() != 1 || s.pack_streams != 1 ||
        s.folders[0].coders != 1 || s.folders[0].outs != 1 || s.unpacked.size() != 1)
        return std::nullopt;
    SevenZipPacked p;
    p.method = method_of(s.folders[0].first.id);
    p.properties = std::string(s.folders[0].first.properties);
    p.at = s.pack_at;
    p.size = s.first_pack_size;
    p.unpacked = s.unpacked[0];
    return p;
}

std::optional<SevenZipCounts> sevenzip_counts(std::string_view header, uint64_t most) {
    Bytes b(header);
    if (b.byte() != header_id) return std::nullopt;
    SevenZipCounts n;
    uint8_t id = b.byte();
    if (id == archive_properties) {
        for (uint8_t type = b.byte(); b.ok() && type != 0; type = b.byte()) b.skip(b.count());
        id = b.byte();
    }
    for (uint8_t streams_id : {additional_streams, main_streams}) {
        if (id != streams_id) continue;
        Streams s;
        s.most = most;
        if (!read_streams(b, s)) return std::nullopt;
        // The library keeps the main streams' lists; the others are counted
        // as well, since it reads them too.
        n.folders = add(n.folders, s.folder_count);
        n.pack_streams = add(n.pack_streams, s.pack_streams);
        n.substreams = add(n.substreams, s.substreams);
        if (s.over) return n;
        id = b.byte();
    }
    if (id == files_info) {
        n.files = b.number();
        return b.ok() ? std::optional<SevenZipCounts>(n) : std::nullopt;
    }
    if (!b.ok() || id != end_id) return std::nullopt;
    return n;
}

}  // namespace con
