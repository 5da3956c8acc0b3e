// Shrink's decoder over any stream, and over what the tests' packer makes of
// any bytes, pruning after every 0 to 127 times 16 new codes (fuzz/pkzip.h).
#include "console/archive/decoders/unshrink.h"
#include "fuzz/pkzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t, std::string_view packed, std::size_t want, std::string& out, std::string& why) {
            return con::unshrink(packed, want, out, why);
        },
        [](uint8_t variant) {
            return vtest::Packing{1, 0, variant * 16u};
        });
}
