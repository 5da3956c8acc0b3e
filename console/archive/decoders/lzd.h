// LZD, ZOO's own method (1): LZW of codes 9 to 13 bits wide, read lowest
// bit first as one stream; 256 clears the table, 257 ends the data, and the
// width grows as the table fills.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// `packed` (the entry's data as stored) unpacked to `size` bytes into `out`.
// False, with `why` in a few words, when the stream is malformed or ends
// before `size` bytes; `out` never grows past `size` bytes, and nothing
// outside `packed` is read.
bool unlzd(std::string_view packed, std::size_t size, std::string& out, std::string& why);

}  // namespace con
