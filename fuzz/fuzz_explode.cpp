// Implode's decoder over any stream, and over what the tests' packer makes of
// any bytes; the variant's bits 1 and 2 are the entry's flags (an 8 KiB
// window, a tree for the bytes), its bit 3 bytes only (fuzz/pkzip.h).
#include "console/archive/decoders/explode.h"
#include "fuzz/pkzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t variant, std::string_view packed, std::size_t want, std::string& out,
           std::string& why) { return con::explode(packed, want, variant & 6, out, why); },
        [](uint8_t variant) {
            return vtest::Packing{6, static_cast<uint16_t>(variant & 6), 0, !(variant & 8)};
        });
}
