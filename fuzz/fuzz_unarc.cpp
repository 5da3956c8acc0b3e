// ARC's decoders over any stream, and over what the tests' packers make of
// any bytes, which must come back; the variant's low two bits pick the
// method (packed, squeezed, crunched, squashed), as fuzz/pkzip.h lays the input out.
#include "console/archive/decoders/unarc.h"
#include "fuzz/pkzip.h"
#include "support/arc_encode.h"

namespace {

int method_of(uint8_t variant) {
    static const int methods[] = {3, 4, 8, 9};
    return methods[variant & 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] >= 0x80) {
        const std::string_view plain(reinterpret_cast<const char*>(data) + 1, size - 1);
        const int method = method_of(data[0]);
        std::string out, why;
        if (!con::unarc(vtest::arc_pack(plain, method), plain.size(), method, out, why) ||
            out != plain)
            __builtin_trap();
        return 0;
    }
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t variant, std::string_view packed, std::size_t want, std::string& out,
           std::string& why) { return con::unarc(packed, want, method_of(variant), out, why); },
        [](uint8_t) { return vtest::Packing{}; });
}
