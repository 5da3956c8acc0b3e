/*
 * Computes SHA-256 incrementally: add buffers bytes into a 64-byte block, compressing each full
 * one into the eight-word state h_ and counting every byte in length_. hex finishes the hash by
 * padding the last block with 0x80, zeros and the bit length, compressing it and printing the
 * state, so it is called once, after the last add.
 */
#include "console/os/sha256.h"

#include <cstdio>

namespace con {

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first
// 64 primes (FIPS 180-4, 4.2.2).
constexpr uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n is always between 1 and 31 here, so neither shift reaches 32.
constexpr uint32_t rotr(uint32_t x, int n) { return x >> n | x << (32 - n); }

}  // namespace

// The initial hash value (5.3.3).
Sha256::Sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::block(const uint8_t* p) {
    uint32_t w[64];
    // The block's 64 bytes as sixteen big-endian words; the other 48 schedule words are derived
    // from them.
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t{p[4 * t]} << 24 | uint32_t{p[4 * t + 1]} << 16 |
               uint32_t{p[4 * t + 2]} << 8 | uint32_t{p[4 * t + 3]};
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    // Sixty-four rounds on copies of the state; unsigned arithmetic wraps modulo 2^32 as the
    // standard requires.
    for (int t = 0; t < 64; ++t) {
        const uint32_t t1 =
            h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[t] + w[t];
        const uint32_t t2 =
            (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const uint32_t v[8] = {a, b, c, d, e, f, g, h};
    // The round results are added into the state, so each block builds on all before it.
    for (int i = 0; i < 8; ++i) h_[i] += v[i];
}

void Sha256::add(std::string_view bytes) {
    length_ += bytes.size();
    for (const char ch : bytes) {
        pending_[held_++] = static_cast<uint8_t>(ch);
        if (held_ == pending_.size()) {
            block(pending_.data());
            held_ = 0;
        }
    }
}

std::string Sha256::hex() {
    // Padding (5.1.1): a one bit, zeros, and the length in bits in the
    // last 64 bits of a block.
    const uint64_t bits = length_ * 8;
    pending_[held_++] = 0x80;
    // No room left for the 8-byte length: 60 bytes held become 61 with 0x80, are zero-filled to 64
    // and compressed, and a further block of 56 zeros takes the length; 55 held become exactly 56
    // and need one block.
    if (held_ > 56) {
        while (held_ < 64) pending_[held_++] = 0;
        block(pending_.data());
        held_ = 0;
    }
    while (held_ < 56) pending_[held_++] = 0;
    // The bit count, most significant byte first, fills bytes 56 to 63.
    for (int i = 7; i >= 0; --i) pending_[held_++] = static_cast<uint8_t>(bits >> (8 * i));
    block(pending_.data());
    held_ = 0;
    std::string out;
    for (const uint32_t word : h_) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", word);
        out += buf;
    }
    return out;
}

std::string sha256hex(std::string_view bytes) {
    Sha256 s;
    s.add(bytes);
    return s.hex();
}

}  // namespace con
