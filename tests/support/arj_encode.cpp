#include "support/arj_encode.h"

#include <cstdint>
#include <vector>

#include "support/lz77.h"
#include "support/msbwriter.h"

namespace vtest {

namespace {

// A number as the fast method gives it: a one bit for each width passed
// from `from` up to `most`, a zero unless `most` was reached, then the rest
// in the width reached.
void put_number(MsbWriter& w, uint32_t n, int from, int most) {
    uint32_t plus = 0;
    int width = from;
    while (width < most && n >= plus + (1u << width)) {
        plus += 1u << width;
        ++width;
        w.put(1, 1);
    }
    if (width < most) w.put(0, 1);
    w.put(n - plus, width);
}

constexpr std::size_t farthest = 15871 + 1;  // the distances the pointer code reaches
constexpr std::size_t longest = 256;

}  // namespace

std::string arj_fast(std::string_view data) {
    MsbWriter w;
    std::size_t i = 0;
    for (const Repeat& r : greedy_repeats(data, farthest, longest)) {
        if (r.length) {
            put_number(w, static_cast<uint32_t>(r.length - 2), 0, 7);
            put_number(w, static_cast<uint32_t>(r.distance - 1), 9, 13);
        } else {
            put_number(w, 0, 0, 7);
            w.put(static_cast<uint8_t>(data[i]), 8);
        }
        i += r.step();
    }
    return w.finish();
}

}  // namespace vtest
