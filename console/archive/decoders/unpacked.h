// What a PKZIP 1.x decoder writes: the entry's bytes, grown as they come and
// never past the size the entry declares, so that a hostile stream can
// neither write beyond it nor make a large declared size cost memory before
// the stream has produced it. Reduce and implode copy earlier bytes by
// distance; a distance reaching before the first byte reads zeros, as PKZIP's
// own window starts out zero-filled (LHA's starts out as spaces).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace con {

class Unpacked {
public:
    Unpacked(std::string& out, std::size_t size, char fill = 0)
        : out_(out), size_(size), fill_(fill) {
        out_.clear();
        // A first block, then doubling: the declared size is not trusted
        // until the stream has filled it.
        out_.resize(std::min<std::size_t>(size_, 1 << 16));
    }
    // Cut to what was written.
    ~Unpacked() { out_.resize(at_); }

    std::size_t written() const { return at_; }
    std::size_t left() const { return size_ - at_; }
    bool full() const { return at_ == size_; }
    char at(std::size_t i) const { return out_[i]; }  // a byte written before

    // Whether the stream gave every byte the entry declares; where not,
    // `why` says so.
    bool filled(std::string& why) const {
        if (!full()) why = "the stream ends early";
        return full();
    }

    // One byte; only while not full.
    void put(char c) {
        if (at_ == out_.size()) grow(1);
        out_[at_++] = c;
    }

    // `n` bytes (at most left()) from `distance` back, overlapping as the
    // window does: a distance of 1 repeats the last byte.
    void copy(std::size_t distance, std::size_t n) {
        if (at_ + n > out_.size()) grow(n);
        char* d = out_.data() + at_;
        if (distance > at_) {
            const std::size_t zeros = std::min(n, distance - at_);
            std::memset(d, fill_, zeros);
            d += zeros;
            at_ += zeros;
            n -= zeros;
        }
        const char* s = d - distance;
        if (distance >= n) {
            std::memcpy(d, s, n);
        } else {
            for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
        }
        at_ += n;
    }

    // Room for `n` bytes (at most left()) written by the caller, then taken
    // by commit().
    char* room(std::size_t n) {
        if (at_ + n > out_.size()) grow(n);
        return out_.data() + at_;
    }
    void commit(std::size_t n) { at_ += n; }

private:
    void grow(std::size_t n) { out_.resize(std::min(size_, std::max(at_ + n, 2 * out_.size()))); }

    std::string& out_;
    std::size_t size_;
    char fill_;  // what a window holds before the first byte
    std::size_t at_ = 0;
};

}  // namespace con
