// SHA-256 as FIPS 180-4 defines it: what tells a file the gallery made from
// one that was changed since. Bytes are fed in pieces, so a file of any size
// is hashed as it is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace con {

class Sha256 {
public:
    Sha256();
    void add(std::string_view bytes);
    // The digest as 64 lower-case hex digits; the hash takes no more bytes.
    std::string hex();

private:
    void block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> pending_{};
    std::size_t held_ = 0;  // bytes in pending_
    uint64_t length_ = 0;   // bytes added in all
};

// The digest of `bytes` in one call.
std::string sha256hex(std::string_view bytes);

}  // namespace con
