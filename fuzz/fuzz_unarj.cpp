// ARJ's decoders over any stream, and the fast method's over what the tests'
// packer makes of any bytes; the variant's low two bits pick the method, 1
// or 4 (2 and 3 are 1's decoder), as fuzz/pkzip.h lays the input out.
#include "console/archive/decoders/unarj.h"
#include "fuzz/pkzip.h"
#include "support/arj_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] >= 0x80) {
        // Plain bytes: the fast method's packing must come back.
        const std::string_view plain(reinterpret_cast<const char*>(data) + 1, size - 1);
        std::string out, why;
        if (!con::unarj(vtest::arj_fast(plain), plain.size(), 4, out, why) || out != plain)
            __builtin_trap();
        return 0;
    }
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t variant, std::string_view packed, std::size_t want, std::string& out,
           std::string& why) { return con::unarj(packed, want, variant & 1 ? 4 : 1, out, why); },
        [](uint8_t) { return vtest::Packing{}; });
}
