// A few bytes for a terminal kept in place, built at compile time: the
// colour and glyph tables are made of them, so that a signal handler may
// send from them without allocating.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/terminal/decimal.h"

namespace con {

struct Bytes {
    char s[20] = {};
    uint8_t n = 0;
    constexpr Bytes& add(const char* t) {
        while (*t) s[n++] = *t++;
        return *this;
    }
    constexpr Bytes& add(char c) {
        s[n++] = c;
        return *this;
    }
    constexpr void push_back(char c) { s[n++] = c; }
    constexpr Bytes& num(int v) {
        put_decimal(*this, static_cast<unsigned>(v));
        return *this;
    }
    constexpr std::string_view view() const { return {s, n}; }
};

}  // namespace con
