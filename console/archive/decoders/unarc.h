// ARC's methods: packed (3: runs, a byte then 0x90 and its count; 0x90 0
// for 0x90 itself, which no run repeats), squeezed (4: a Huffman tree
// stored at the start, over the runs), crunched (8: LZW of 9 to 12 bits
// over the runs, the code width growing and the table cleared as Unix
// compress does, codes read in groups of a width's bytes) and squashed (9:
// the same LZW of up to 13 bits, without runs). The first crunches (5 to
// 7) are not read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// `packed` (the entry's data as stored) unpacked to `size` bytes into `out`,
// by `method` (3, 4, 8 or 9). False, with `why` in a few words, when the stream
// is malformed or ends before `size` bytes; `out` never grows past `size`
// bytes, and nothing outside `packed` is read.
bool unarc(std::string_view packed, std::size_t size, int method, std::string& out,
           std::string& why);

}  // namespace con
