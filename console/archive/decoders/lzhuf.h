// -lh1-, the method of LHarc 1.x (1988 to 1990): LZ77 over a 4 KiB window,
// repeats of 3 to 60 bytes. Bytes and lengths share one adaptive Huffman
// tree, updated after every symbol and halved when its root's count
// reaches 32,768; a distance's upper six bits come by a fixed code of 3 to
// 8 bits, its lower six as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// `packed` (the entry's data as stored) unpacked to `size` bytes into `out`.
// False, with `why` in a few words, when the stream is malformed or ends
// before `size` bytes; `out` never grows past `size` bytes, and nothing
// outside `packed` is read. The window starts out as spaces.
bool unlzhuf(std::string_view packed, std::size_t size, std::string& out, std::string& why);

}  // namespace con
