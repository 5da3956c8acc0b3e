/*
 * Error lines on standard error, each returning its exit code, and thousands grouping for the
 * limits they name.
 */
#include "murvex/convert/messages.h"

#include <cstdio>

#include "console/console.h"

namespace murvex {

int usage(const std::string& what) {
    std::fprintf(stderr, "murvex: %s; see murvex --help\n", what.c_str());
    return 2;
}

int failed(const std::string& name, const std::string& why, int code) {
    std::fprintf(stderr, "murvex: %s: %s\n", con::printablename(name).c_str(), why.c_str());
    return code;
}

std::string grouped(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma precedes each digit that has a multiple of three digits left after it: 65535
        // gets one at i=2.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace murvex
