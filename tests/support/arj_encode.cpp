#include "support/arj_encode.h"

#include <cstdint>
#include <vector>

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
    std::vector<int64_t> last(1 << 16, -1);
    auto hash = [&](std::size_t i) {
        return (static_cast<uint8_t>(data[i]) << 8 ^ static_cast<uint8_t>(data[i + 1]) << 4 ^
                static_cast<uint8_t>(data[i + 2])) &
               0xFFFF;
    };
    for (std::size_t i = 0; i < data.size();) {
        std::size_t length = 0, distance = 0;
        if (i + 3 <= data.size()) {
            const int64_t j = last[hash(i)];
            if (j >= 0 && i - static_cast<std::size_t>(j) <= farthest) {
                std::size_t n = 0;
                while (n < longest && i + n < data.size() &&
                       data[static_cast<std::size_t>(j) + n] == data[i + n])
                    ++n;
                if (n >= 3) {
                    length = n;
                    distance = i - static_cast<std::size_t>(j);
                }
            }
            last[hash(i)] = static_cast<int64_t>(i);
        }
        if (length) {
            put_number(w, static_cast<uint32_t>(length - 2), 0, 7);
            put_number(w, static_cast<uint32_t>(distance - 1), 9, 13);
            for (std::size_t k = 1; k < length; ++k)
                if (i + k + 3 <= data.size()) last[hash(i + k)] = static_cast<int64_t>(i + k);
            i += length;
        } else {
            put_number(w, 0, 0, 7);
            w.put(static_cast<uint8_t>(data[i]), 8);
            ++i;
        }
    }
    return w.finish();
}

}  // namespace vtest
