// Reduce's decoder over any stream, and over what the tests' packer makes of
// any bytes; the variant's low two bits pick the factor, 1 to 4, and its
// next bit bytes only (fuzz/pkzip.h).
#include "console/archive/decoders/unreduce.h"
#include "fuzz/pkzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t variant, std::string_view packed, std::size_t want, std::string& out,
           std::string& why) { return con::unreduce(packed, want, (variant & 3) + 1, out, why); },
        [](uint8_t variant) {
            return vtest::Packing{(variant & 3) + 2, 0, 0, !(variant & 4)};
        });
}
