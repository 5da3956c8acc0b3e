/*
 * Checks an old-method ZIP entry's flags, size and local header, then reads its packed bytes from
 * just past the header's name and extra fields. It hands them to the decoder its method picks and
 * compares their CRC-32 with the directory record's. A decoder failure or CRC mismatch clears
 * `bytes`, and an empty result string means success.
 */
#include "console/archive/decoders/oldzip.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "console/archive/decoders/explode.h"
#include "console/archive/decoders/unreduce.h"
#include "console/archive/decoders/unshrink.h"

namespace con {

namespace {

// Reads `n` bytes at `at` as a little-endian number.
uint64_t le(const std::string& s, std::size_t at, std::size_t n) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint64_t(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::string unpack_old_method(const ReadAt& read_at, const ZipRecord& z, std::size_t most,
                              std::string& bytes) {
    bytes.clear();
    if (z.flags & 1) return "it is encrypted";
    // The limit is shown in MiB: a `most` of 67108864 prints as 64.
    if (z.size > most) return "it unpacks to more than " + std::to_string(most >> 20) + " MiB";
    const std::string local = read_at(z.local_at, 30);
    if (local.size() != 30 || std::memcmp(local.data(), "PK\3\4", 4) != 0)
        return "its local header is missing";
    // The old methods pack less than 4:1 at best; a packed size far beyond
    // the file's own is a lie, and is not read.
    if (z.packed > 2 * z.size + 1024) return "its data is damaged (its sizes do not agree)";
    // Offsets 26 and 28 hold the name and extra field lengths. With a name of 8 bytes and no extra
    // field, the data starts at `local_at` + 38.
    const std::string packed =
        read_at(z.local_at + 30 + le(local, 26, 2) + le(local, 28, 2), z.packed);
    if (packed.size() != z.packed) return "its data is cut short";
    std::string why;
    bool ok = false;
    // Methods 2 to 5 become reduce factors 1 to 4.
    if (z.method == 1)
        ok = unshrink(packed, z.size, bytes, why);
    else if (z.method <= 5)
        ok = unreduce(packed, z.size, z.method - 1, bytes, why);
    else
        ok = explode(packed, z.size, z.flags, bytes, why);
    if (!ok) {
        bytes.clear();
        return "its data is damaged (" + why + ")";
    }
    // crc32 with a null buffer gives zlib's starting value.
    if (crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uInt>(bytes.size())) != z.crc) {
        bytes.clear();
        return "its data is damaged (the CRC does not agree)";
    }
    return "";
}

}  // namespace con
