// Raw LZMA and LZMA2 streams unpacked in memory, as a 7z packs its header:
// by liblzma, opened at the first use as libarchive is, so that a run
// without archives maps neither.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace con {

// `packed` unpacked to exactly `size` bytes by the coder `properties`
// describe (LZMA's five bytes, or LZMA2's one). Nothing when the stream or
// its properties are damaged or liblzma cannot be opened; `why` says which,
// as words that follow the stream's name ("is damaged").
std::optional<std::string> unpack_lzma(bool lzma2, std::string_view properties,
                                       std::string_view packed, std::size_t size, std::string& why);

}  // namespace con
