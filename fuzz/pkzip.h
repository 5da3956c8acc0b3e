// What the fuzz targets of the old PKZIP decoders share. An input is one of
// two kinds, told by its first byte:
// - a stream: below 0x80, the first byte picks the method's variant, the
//   next two the size asked for (at most 64 KiB), the rest is the stream; the
//   decoder must keep within the size, fill it exactly when it says yes, and
//   say why when it says no;
// - plain bytes: from 0x80 up, the rest is packed by the tests' packer with
//   the variant the first byte picks, and must unpack to itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/pkzip_encode.h"

namespace fuzz {

// `decode(variant, packed, size, out, why)` is the decoder; `packing(variant)`
// what the packer makes of a variant.
template <typename Decode, typename Packing>
int pkzip_input(const uint8_t* data, std::size_t size, Decode decode, Packing packing) {
    if (size < 1) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const uint8_t variant = data[0];
    std::string out, why;
    if (variant < 0x80) {
        if (size < 3) return 0;
        const std::size_t want = data[1] | (data[2] << 8);
        const bool ok = decode(variant, input.substr(3), want, out, why);
        if (out.size() > want) __builtin_trap();
        if (ok ? out.size() != want : why.empty()) __builtin_trap();
        return 0;
    }
    const std::string_view plain = input.substr(1);
    const std::string packed = vtest::pkzip_pack(plain, packing(variant & 0x7F));
    if (!decode(variant & 0x7F, packed, plain.size(), out, why) || out != plain) __builtin_trap();
    return 0;
}

}  // namespace fuzz
