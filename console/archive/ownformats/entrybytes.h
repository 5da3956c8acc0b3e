// An entry of the old archive formats read back: stored bytes as they
// stand or a method's unpacking, then the header's sum over them, with the
// one set of messages for data that is damaged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace con::archives {

// The entry's `size` bytes into `out`: `data` itself where `stored` (and
// then exactly that long), else what `unpack(out, why)` makes of it; then
// `sum_of(out)` must be `sum`. "" when they are the entry's bytes, else why
// its data is damaged.
template <typename Unpack, typename SumOf>
std::string entry_bytes(std::string_view data, uint64_t size, bool stored, std::string& out,
                        Unpack&& unpack, SumOf&& sum_of, uint32_t sum) {
    std::string why;
    if (stored) {
        if (data.size() != size) return "its data is damaged (its sizes do not agree)";
        out.assign(data);
    } else if (!unpack(out, why)) {
        return "its data is damaged (" + why + ")";
    }
    if (sum_of(out) != sum) return "its data is damaged (the CRC does not agree)";
    return "";
}

}  // namespace con::archives
