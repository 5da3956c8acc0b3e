// The block decoder of -lh5- to -lh7- over any stream, and over what the
// tests' packer of those methods makes of any bytes, which must come back,
// as fuzz/pkzip.h lays the input out: the first byte picks the method, and
// for plain bytes the size of a block too, so that short inputs cross
// blocks.
#include "console/archive/decoders/lzhblocks.h"
#include "fuzz/pkzip.h"
#include "support/lh5_encode.h"

namespace {

bool unpack(const con::LzhShape& shape, std::string_view packed, std::size_t size, std::string& out,
            std::string& why) {
    con::MsbBits bits(packed);
    con::Unpacked to(out, size, ' ');
    return con::lzh_blocks(bits, to, shape, why);
}

// -lh5-, -lh6-, -lh7-.
constexpr con::LzhShape shapes[] = {{14, 4, 8192}, {16, 5, 32768}, {17, 5, 65536}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] >= 0x80) {
        const std::string_view plain(reinterpret_cast<const char*>(data) + 1, size - 1);
        const int method = data[0] % 3;
        const std::size_t block = 1 + ((data[0] & 0x7F) / 3) * 16u;
        const std::string packed = vtest::lha_blocks(plain, method == 0 ? 13 : 14 + method, block);
        std::string out, why;
        if (!unpack(shapes[method], packed, plain.size(), out, why) || out != plain)
            __builtin_trap();
        return 0;
    }
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t variant, std::string_view packed, std::size_t want, std::string& out,
           std::string& why) { return unpack(shapes[variant % 3], packed, want, out, why); },
        [](uint8_t) { return vtest::Packing{}; });
}
