// The first pass over a picture: is there an ESC, and how many line ends.
// The file is looked at in blocks, and the pass stops as soon as the answer
// can no longer change, so a huge file costs no more than it must.
#include <algorithm>
#include <cstring>

#include "murvex/ansi/ansi.h"

namespace murvex {

namespace {

// The LFs in [p, end): 64 bytes at a time, a loop the compiler turns into
// vector compares (a byte counter cannot overflow at 64).
uint64_t countlf(const uint8_t* p, const uint8_t* end) {
    uint64_t n = 0;
    for (; end - p >= 64; p += 64) {
        uint8_t k = 0;
        for (int i = 0; i < 64; ++i) k += p[i] == 10;
        n += k;
    }
    for (; p < end; ++p) n += *p == 10;
    return n;
}

// One block of the pass; false once the answer can no longer change.
bool scanblock(const uint8_t* p, std::size_t size, Prescan how, bool& hasesc, uint64_t& n,
               uint32_t enough) {
    const uint8_t* end = p + size;
    const auto* esc = static_cast<const uint8_t*>(std::memchr(p, 27, size));
    if (how == Prescan::toesc) {
        n += countlf(p, esc ? esc : end);
        if (esc) {
            hasesc = true;
            return false;
        }
    } else {
        hasesc = hasesc || esc;
        if (n < enough) n += countlf(p, end);
    }
    return !(hasesc && n >= enough);
}

}  // namespace

void prescan(con::File* f, Prescan how, bool& hasesc, uint32_t& lines, uint32_t enough) {
    hasesc = false;
    uint64_t n = 0;
    while (!(hasesc && n >= enough)) {
        const con::Block b = con::readblock(f);
        if (b.size == 0) break;
        if (!b.data) continue;  // a hole: zero bytes, neither ESC nor LF
        if (!scanblock(b.data, b.size, how, hasesc, n, enough)) break;
    }
    lines = static_cast<uint32_t>(std::min<uint64_t>(n, enough));
}

void prescan(std::string_view bytes, Prescan how, bool& hasesc, uint32_t& lines, uint32_t enough) {
    hasesc = false;
    uint64_t n = 0;
    if (!bytes.empty())
        scanblock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), how, hasesc, n,
                  enough);
    lines = static_cast<uint32_t>(std::min<uint64_t>(n, enough));
}

void prescan(con::File* f, bool& hasesc, uint32_t& lines) {
    prescan(f, Prescan::toesc, hasesc, lines);
}

}  // namespace murvex
