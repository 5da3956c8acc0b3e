// Implode, the ZIP method 6 of PKZIP 1.01 to 1.10: repeats reaching 4 KiB
// back (8 KiB with the entry's flag bit 1) and bytes, coded by Shannon-Fano
// trees stored at the stream's start as runs of code lengths: one tree for
// lengths and one for the distances' high bits, and with the flag bit 2 a
// third for the bytes themselves (without it bytes are stored as they are,
// and the shortest repeat is two bytes instead of three).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace con {

// `packed` (the entry's data as stored) unpacked to `size` bytes into `out`;
// `flags` are the entry's general purpose bits. False, with `why` in a few
// words, when the stream is malformed or ends before `size` bytes; `out`
// never grows past `size` bytes, and nothing outside `packed` is read.
bool explode(std::string_view packed, std::size_t size, uint16_t flags, std::string& out,
             std::string& why);

}  // namespace con
