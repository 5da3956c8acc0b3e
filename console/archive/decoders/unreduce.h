// Reduce, the ZIP methods 2 to 5 of PKZIP 0.9 to 1.10 (reduction factors 1
// to 4): bytes coded by follower sets (for each byte, up to 32 bytes likely
// to come next, picked by a short index), which then spell out runs and
// repeats behind the escape byte 144: its next byte 0 stands for 144 itself,
// any other holds a length and the high bits of a distance, whose low bits
// follow. The factor divides that byte between the two: the higher the
// factor, the farther a repeat may reach (512 to 4,096 bytes) and the shorter
// its length field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// `packed` (the entry's data as stored) unpacked to `size` bytes into `out`,
// `factor` being the method less one. False, with `why` in a few words, when
// the stream is malformed or ends before `size` bytes; `out` never grows past
// `size` bytes, and nothing outside `packed` is read.
bool unreduce(std::string_view packed, std::size_t size, int factor, std::string& out,
              std::string& why);

}  // namespace con
