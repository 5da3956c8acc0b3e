// The bits of an ARJ or LHA stream, read highest bit of each byte first, as
// both pack them. Past the stream's end the reader hands out zeros and only
// remembers that it went there, so that a decoder looks ahead freely and
// checks once a step whether it took more than the stream holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace con {

class MsbBits {
public:
    explicit MsbBits(std::string_view s)
        : data_(reinterpret_cast<const uint8_t*>(s.data())), size_(s.size()) {}

    // The next `n` bits (1 to 32) without taking them, the first one highest.
    uint32_t peek(int n) {
        if (have_ < n) refill();
        return static_cast<uint32_t>(bits_ >> (64 - n));
    }
    void skip(int n) {
        bits_ <<= n;
        have_ -= n;
    }
    uint32_t take(int n) {
        if (n == 0) return 0;
        const uint32_t v = peek(n);
        skip(n);
        return v;
    }
    // More bits were taken than the stream holds.
    bool overrun() const { return 8 * fed_ - static_cast<std::size_t>(have_) > 8 * size_; }

private:
    // Tops the buffer up to at least 57 bits, a byte at a time.
    void refill() {
        while (have_ <= 56) {
            const uint64_t b = fed_ < size_ ? data_[fed_] : 0;
            bits_ |= b << (56 - have_);
            ++fed_;
            have_ += 8;
        }
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t fed_ = 0;  // bytes put into the buffer, zeros past the end counted
    uint64_t bits_ = 0;    // the next bits, the first one highest
    int have_ = 0;         // bits in the buffer not yet taken
};

}  // namespace con
