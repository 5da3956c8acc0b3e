// The block decoder of -lh5- to -lh7- over any stream, and over what the
// tests' -lh5- packer makes of any bytes, which must come back, as
// fuzz/pkzip.h lays the input out: plain bytes are packed in blocks of a
// size their first byte picks, so that short inputs cross blocks too; a
// stream's variant picks the method.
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

constexpr con::LzhShape lh5{14, 4, 8192}, lh6{16, 5, 32768}, lh7{17, 5, 65536};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] >= 0x80) {
        const std::string_view plain(reinterpret_cast<const char*>(data) + 1, size - 1);
        const std::size_t block = 1 + (data[0] & 0x7F) * 8u;
        std::string out, why;
        if (!unpack(lh5, vtest::lh5(plain, block), plain.size(), out, why) || out != plain)
            __builtin_trap();
        return 0;
    }
    return fuzz::pkzip_input(
        data, size,
        [](uint8_t variant, std::string_view packed, std::size_t want, std::string& out,
           std::string& why) {
            const con::LzhShape& shape = variant % 3 == 0 ? lh5 : variant % 3 == 1 ? lh6 : lh7;
            return unpack(shape, packed, want, out, why);
        },
        [](uint8_t) { return vtest::Packing{}; });
}
