// What a 7z archive's header costs to unpack, read before the library reads
// it. A 7z keeps every name and size in one header at its end, most often
// packed itself; the library unpacks it whole and builds its list of entries
// from it before it hands out the first one, out of sight of any count kept
// entry by entry. Its size, told in the first bytes of the archive, is
// counted instead, before it is unpacked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace con {

// Where the header is, from the archive's first 32 bytes (the signature
// header); nothing when they are not a 7z's.
struct SevenZipStart {
    uint64_t header_at = 0;
    uint64_t header_size = 0;  // as stored, packed or not
};
std::optional<SevenZipStart> sevenzip_start(std::string_view first);

// What the header unpacks to, from its first bytes: the sizes of everything
// its packed form unpacks, or its stored size when it is not packed.
// Nothing when the bytes say neither; the library then refuses them itself.
std::optional<uint64_t> sevenzip_header_unpacked(std::string_view header, uint64_t stored_size);

}  // namespace con
