// The bits of a PKZIP 1.x stream (shrink, reduce, implode), read lowest bit
// of each byte first, as all three pack them. Past the stream's end the
// reader hands out zeros and only remembers that it went there, so that a
// decoder looks ahead freely and checks once a step whether it took more
// than the stream holds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace con {

class LsbBits {
public:
    explicit LsbBits(std::string_view s)
        : data_(reinterpret_cast<const uint8_t*>(s.data())), size_(s.size()) {}

    // The next `n` bits (at most 32) without taking them.
    uint32_t peek(int n) {
        if (have_ < n) refill();
        return static_cast<uint32_t>(bits_ & ((uint64_t(1) << n) - 1));
    }
    void skip(int n) {
        bits_ >>= n;
        have_ -= n;
    }
    uint32_t take(int n) {
        const uint32_t v = peek(n);
        skip(n);
        return v;
    }
    // More bits were taken than the stream holds.
    bool overrun() const { return 8 * fed_ - have_ > 8 * size_; }

private:
    // Tops the buffer up to at least 56 bits. The fast way loads eight bytes
    // at once; the bits above `have_` it sets are the stream's next ones, so
    // the next load sets them again to the same.
    void refill() {
        if (fed_ + 8 <= size_) {
            uint64_t w;
            std::memcpy(&w, data_ + fed_, 8);
            if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
            bits_ |= w << have_;
            fed_ += (63 - have_) >> 3;
            have_ |= 56;
            return;
        }
        while (have_ <= 56) {
            const uint64_t b = fed_ < size_ ? data_[fed_] : 0;
            bits_ |= b << have_;
            ++fed_;
            have_ += 8;
        }
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t fed_ = 0;  // bytes put into the buffer, zeros past the end counted
    uint64_t bits_ = 0;
    int have_ = 0;  // bits in the buffer not yet taken
};

}  // namespace con
