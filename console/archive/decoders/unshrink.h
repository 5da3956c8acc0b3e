// Shrink, the ZIP method 1 of PKZIP 0.9 to 1.10: LZW over codes of 9 to 13
// bits, where the packer, not the table, says when the code size grows
// (code 256 then 1), and a full table is not thrown away but pruned of its
// leaves (code 256 then 2), the freed codes taken again lowest first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// `packed` (the entry's data as stored) unpacked to `size` bytes into `out`.
// False, with `why` in a few words, when the stream is malformed or ends
// before `size` bytes; `out` never grows past `size` bytes, and nothing
// outside `packed` is read. What the stream holds past `size` bytes is not
// looked at: the entry's CRC-32 tells whether the bytes are right.
bool unshrink(std::string_view packed, std::size_t size, std::string& out, std::string& why);

}  // namespace con
