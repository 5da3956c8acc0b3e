#include "console/archive/prechecks/zipdirectory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace con {

namespace {

uint64_t le(std::string_view s, std::size_t at, std::size_t n) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint64_t(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

bool is(std::string_view s, std::size_t at, const char* signature) {
    return s.size() >= at + 4 && std::memcmp(s.data() + at, signature, 4) == 0;
}

constexpr const char* record_sig = "PK\1\2";
constexpr const char* end_sig = "PK\5\6";
constexpr const char* end64_sig = "PK\6\6";
constexpr const char* locator_sig = "PK\6\7";

// The file read forward from a place, a block at a time, every byte counted.
class Cursor {
public:
    Cursor(const ReadAt& read_at, uint64_t at, uint64_t budget)
        : read_at_(read_at), pos_(at), budget_(budget) {}
    // The next `n` bytes without moving past them; fewer at the file's end.
    std::string_view peek(std::size_t n) {
        if (pos_ < buf_at_ || pos_ - buf_at_ + n > buf_.size()) {
            buf_ = read_at_(pos_, std::max<std::size_t>(n, 64 << 10));
            buf_at_ = pos_;
            read_ += buf_.size();
        }
        const uint64_t from = pos_ - buf_at_;
        return from >= buf_.size() ? std::string_view() : std::string_view(buf_).substr(from, n);
    }
    void skip(uint64_t n) { pos_ += n; }
    uint64_t pos() const { return pos_; }
    // Whether more than the budget has been read.
    bool spent() const { return read_ > budget_; }

private:
    const ReadAt& read_at_;
    uint64_t pos_;
    std::string buf_;
    uint64_t buf_at_ = 0;  // the file's place of buf_[0]
    uint64_t read_ = 0, budget_;
};

struct Start {
    uint64_t search_at = 0;  // where the search for the first record starts
    uint64_t stated = 0;     // where the end record says the directory is
};

// Where the directory's search starts, as the library reads the end
// records; nothing when it would not read the file this way.
std::optional<Start> directory_start(const ReadAt& read_at, uint64_t size) {
    if (size < 22) return std::nullopt;
    const uint64_t tail = std::min<uint64_t>(16 << 10, size);
    const uint64_t tail_at = size - tail;
    const std::string t = read_at(tail_at, tail);
    if (t.size() != tail) return std::nullopt;
    for (std::size_t i = tail - 22 + 1; i-- > 0;) {
        if (!is(t, i, end_sig)) continue;
        std::optional<Start> start;
        // One volume, the whole directory on it, and before the end record.
        const uint64_t dir_size = le(t, i + 12, 4), dir_at = le(t, i + 16, 4);
        if (le(t, i + 4, 2) == 0 && le(t, i + 6, 2) == 0 && le(t, i + 8, 2) == le(t, i + 10, 2) &&
            dir_at + dir_size <= tail_at + i)
            start = Start{tail_at + i - dir_size, dir_at};
        // A ZIP64 locator just before the end record, when sound, wins.
        if (i >= 20 && is(t, i - 20, locator_sig) && le(t, i - 16, 4) == 0 &&
            le(t, i - 4, 4) == 1) {
            const std::string e = read_at(le(t, i - 12, 8), 56);
            if (e.size() == 56) {
                const uint64_t e_size = le(e, 4, 8) + 12;
                if (e_size >= 56 && e_size <= 16384 && le(e, 16, 4) == 0 && le(e, 20, 4) == 0 &&
                    le(e, 24, 8) == le(e, 32, 8) &&
                    read_at(le(t, i - 12, 8), e_size).size() == e_size)
                    start = Start{le(e, 48, 8), le(e, 48, 8)};
            }
        }
        return start;  // only the last end record is looked at
    }
    return std::nullopt;
}

}  // namespace

ZipDirectory zip_directory(const ReadAt& read_at, uint64_t size, uint64_t most, uint64_t budget) {
    ZipDirectory d;
    const std::optional<Start> start = directory_start(read_at, size);
    if (!start) return d;
    Cursor c(read_at, start->search_at, budget);
    // The first record or end record at or after the start.
    for (;;) {
        const std::string_view s = c.peek(64 << 10);
        if (s.size() < 4) return d;
        std::size_t i = 0;
        for (; i + 4 <= s.size(); ++i)
            if (is(s, i, record_sig) || is(s, i, end_sig) || is(s, i, end64_sig)) break;
        if (i + 4 <= s.size()) {
            c.skip(i);
            break;
        }
        if (c.spent()) {
            d.too_long = true;
            return d;
        }
        c.skip(s.size() - 3);
    }
    // Files packed before the directory moved are where it says plus the
    // distance it moved, as the library takes them.
    const uint64_t moved = c.pos() - start->stated;
    // Record after record: each one whose fixed part is there is kept.
    std::unordered_set<uint64_t> local_headers;
    while (d.records <= most) {
        const std::string_view r = c.peek(46);
        if (!is(r, 0, record_sig) || r.size() < 46) break;
        ++d.records;
        // All read from the fixed part before anything further is peeked:
        // a peek may read the file afresh, and `r` with it.
        ZipRecord z;
        z.flags = static_cast<uint16_t>(le(r, 8, 2));
        z.method = static_cast<uint16_t>(le(r, 10, 2));
        z.crc = static_cast<uint32_t>(le(r, 16, 4));
        z.packed = le(r, 20, 4);
        z.size = le(r, 24, 4);
        z.local_at = le(r, 42, 4) + moved;
        const uint64_t name_size = le(r, 28, 2), rest = le(r, 30, 2) + le(r, 32, 2);
        const bool old = z.method >= 1 && z.method <= 6;
        const bool shared = !local_headers.insert(z.local_at).second;
        c.skip(46);
        if (old || shared) z.name = std::string(c.peek(name_size));
        c.skip(name_size + rest);
        d.bytes += 46 + name_size + rest;
        if (shared)
            d.shared.push_back(std::move(z.name));
        else if (old)
            d.old_methods.push_back(std::move(z));
        if (c.spent()) {
            d.too_long = true;
            break;
        }
    }
    return d;
}

}  // namespace con
