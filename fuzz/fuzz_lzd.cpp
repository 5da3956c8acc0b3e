// ZOO's LZD decoder over any stream, and over what the tests' packer makes
// of any bytes, which must come back, as fuzz/pkzip.h lays the input out.
#include "console/archive/decoders/lzd.h"
#include "fuzz/pkzip.h"
#include "support/zoo_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] >= 0x80) {
        const std::string_view plain(reinterpret_cast<const char*>(data) + 1, size - 1);
        std::string out, why;
        if (!con::unlzd(vtest::lzd(plain), plain.size(), out, why) || out != plain)
            __builtin_trap();
        return 0;
    }
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t, std::string_view packed, std::size_t want, std::string& out, std::string& why) {
            return con::unlzd(packed, want, out, why);
        },
        [](uint8_t) { return vtest::Packing{}; });
}
