// ARJ's methods. 1 to 3 (one decoder, the packer only tries harder) are
// LZ77 over a 26,624-byte window coded in blocks, each with Huffman codes of
// its own for bytes and lengths and for the distances' bit counts, the
// lengths of those codes coded in turn. 4, the fast method, codes lengths
// and distances as a run of one bits giving the width of the number after.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// `packed` (the entry's data as stored) unpacked to `size` bytes into `out`,
// by the method `method` (1 to 4). False, with `why` in a few words, when
// the stream is malformed or ends before `size` bytes; `out` never grows past
// `size` bytes, and nothing outside `packed` is read.
bool unarj(std::string_view packed, std::size_t size, int method, std::string& out,
           std::string& why);

}  // namespace con
