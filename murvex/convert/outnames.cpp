#include "murvex/convert/outnames.h"

#include <cctype>

namespace murvex {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string OutNames::take(const std::string& picture) {
    std::string base = picture;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (const std::size_t slash = base.rfind('/'); slash != std::string::npos)
        base = base.substr(slash + 1);
    // ".png" after it already makes "." and ".." plain names; an empty one
    // has nothing to be named after.
    if (base.empty()) base = "picture";
    for (unsigned n = 1;; ++n) {
        const std::string name = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        if (taken_.insert(lower(name)).second) return name;
    }
}

}  // namespace murvex
