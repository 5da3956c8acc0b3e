// A 7z's header, read before the library reads it. A 7z keeps every name and
// size in one header at its end, most often packed itself; the library
// unpacks it whole and builds its lists of entries, folders and streams from
// it before it hands out the first entry, out of sight of any count kept
// entry by entry. So the header's unpacked size is counted first, and then
// the header itself is read here, unpacked where it is packed, and its
// lists counted before the library sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// A packed header: one stream at `at` (from the end of the signature
// header) that one coder unpacks to `unpacked` bytes.
struct SevenZipPacked {
    enum class Method { copy, lzma, lzma2, encrypted, other };
    Method method = Method::other;
    std::string properties;  // the coder's own, as stored
    uint64_t at = 0, size = 0, unpacked = 0;
};
// Nothing when `header` is not a packed header this reading understands: a
// chain of coders, more than one stream, or a malformed description.
std::optional<SevenZipPacked> sevenzip_packed(std::string_view header);

// How long the lists are that the library builds from an unpacked header.
struct SevenZipCounts {
    uint64_t files = 0, folders = 0, pack_streams = 0, substreams = 0;
};
// Nothing when the header is malformed or not an unpacked one. A list
// longer than `most` ends the reading there, its count told and those after
// it left 0: nothing is kept for a list before its length is known.
std::optional<SevenZipCounts> sevenzip_counts(std::string_view header, uint64_t most);

}  // namespace con
