// The bits of an old archive's packed stream: PKZIP 1.x's shrink, reduce
// and implode, ARC's and LHA's LZW read the lowest bit of each byte first
// (LsbBits); ARJ and LHA's other methods the highest first (MsbBits). Past
// the stream's end the reader hands out zeros and only remembers that it
// went there, so that a decoder looks ahead freely and checks once a step
// whether it took more than the stream holds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace con {

enum class BitOrder { lowest_first, highest_first };

template <BitOrder Order>
class BitReader {
public:
    explicit BitReader(std::string_view s)
        : data_(reinterpret_cast<const uint8_t*>(s.data())), size_(s.size()) {}

    // The next `n` bits (1 to 32) without taking them; highest first, the
    // first of them is the highest.
    uint32_t peek(int n) {
        if (have_ < n) refill();
        if constexpr (lowest) return static_cast<uint32_t>(bits_ & ((uint64_t(1) << n) - 1));
        return static_cast<uint32_t>(bits_ >> (64 - n));
    }
    void skip(int n) {
        if constexpr (lowest)
            bits_ >>= n;
        else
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
    static constexpr bool lowest = Order == BitOrder::lowest_first;

    // Tops the buffer up to at least 56 bits. Lowest first, the fast way
    // loads eight bytes at once; the bits above `have_` it sets are the
    // stream's next ones, so the next load sets them again to the same.
    void refill() {
        if constexpr (lowest) {
            if (fed_ + 8 <= size_) {
                uint64_t w;
                std::memcpy(&w, data_ + fed_, 8);
                if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
                bits_ |= w << have_;
                fed_ += (63 - have_) >> 3;
                have_ |= 56;
                return;
            }
        }
        for (; have_ <= 56; have_ += 8) {
            const uint64_t b = fed_ < size_ ? data_[fed_] : 0;
            ++fed_;
            bits_ |= lowest ? b << have_ : b << (56 - have_);
        }
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t fed_ = 0;  // bytes put into the buffer, zeros past the end counted
    uint64_t bits_ = 0;    // the next bits: the lowest, or the highest
    int have_ = 0;         // bits in the buffer not yet taken
};

using LsbBits = BitReader<BitOrder::lowest_first>;
using MsbBits = BitReader<BitOrder::highest_first>;

}  // namespace con
