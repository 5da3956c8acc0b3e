// The tests' packers' one LZ77 matcher (ARJ's fast method, LHA's -lh1- and
// -lh5- to -lh7-): greedy, each place looked up by the last place its three
// bytes were seen. Plain and predictable rather than small: the packers make
// streams for the decoders to read back, not archives to keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vtest {

// One step over the data: a literal byte (length 0) or a repeat of `length`
// bytes starting `distance` bytes back.
struct Repeat {
    std::size_t length = 0;
    std::size_t distance = 0;
    // How far the step moves on in the data.
    std::size_t step() const { return length ? length : 1; }
};

// The steps that cover `data`: repeats of 3 to `longest` bytes at most
// `window` bytes back, else literals.
inline std::vector<Repeat> greedy_repeats(std::string_view data, std::size_t window,
                                          std::size_t longest) {
    std::vector<Repeat> out;
    std::vector<int64_t> last(1 << 16, -1);
    auto hash = [&](std::size_t i) {
        return (static_cast<uint8_t>(data[i]) << 8 ^ static_cast<uint8_t>(data[i + 1]) << 4 ^
                static_cast<uint8_t>(data[i + 2])) &
               0xFFFF;
    };
    for (std::size_t i = 0; i < data.size();) {
        Repeat r;
        if (i + 3 <= data.size()) {
            const int64_t j = last[hash(i)];
            if (j >= 0 && i - static_cast<std::size_t>(j) <= window) {
                std::size_t n = 0;
                while (n < longest && i + n < data.size() &&
                       data[static_cast<std::size_t>(j) + n] == data[i + n])
                    ++n;
                if (n >= 3) r = {n, i - static_cast<std::size_t>(j)};
            }
        }
        for (std::size_t k = 0; k < r.step(); ++k)
            if (i + k + 3 <= data.size()) last[hash(i + k)] = static_cast<int64_t>(i + k);
        out.push_back(r);
        i += r.step();
    }
    return out;
}

}  // namespace vtest
