#include "console/monitor/png.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "console/pc/palette.h"

namespace con {

namespace {

// zlib is loaded when the first PNG is made: a run without PNG snapshots, any
// run on a terminal or in the window, maps none of it. Its soname has been
// the same since its 1.0 releases.
struct Zlib {
    decltype(&::crc32) crc32 = nullptr;
    decltype(&::compressBound) compress_bound = nullptr;
    decltype(&::compress2) compress2 = nullptr;
};

const Zlib& zlib() {
    static const Zlib z = [] {
        Zlib z;
        void* lib = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return z;
        z.crc32 = reinterpret_cast<decltype(z.crc32)>(::dlsym(lib, "crc32"));
        z.compress_bound =
            reinterpret_cast<decltype(z.compress_bound)>(::dlsym(lib, "compressBound"));
        z.compress2 = reinterpret_cast<decltype(z.compress2)>(::dlsym(lib, "compress2"));
        if (!z.crc32 || !z.compress_bound || !z.compress2) return Zlib{};
        return z;
    }();
    return z;
}

void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char (&type)[5], std::string_view data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
    put32(out, static_cast<uint32_t>(zlib().crc32(0, p, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::string encode_png(const Frame& f) {
    const Zlib& z = zlib();
    if (!z.compress2) return {};
    std::string header;
    put32(header, static_cast<uint32_t>(f.width));
    put32(header, static_cast<uint32_t>(f.height));
    header += "\x08\x03";    // 8 bits, indexed colour
    header.append(3, '\0');  // deflate, standard filters, not interlaced

    // Only the colours up to the highest index in use: 16 in most frames.
    const uint8_t top = f.pixels.empty() ? 0 : *std::max_element(f.pixels.begin(), f.pixels.end());
    std::string plte;
    for (int i = 0; i <= top; ++i) {
        plte += static_cast<char>(vga_palette[i].r);
        plte += static_cast<char>(vga_palette[i].g);
        plte += static_cast<char>(vga_palette[i].b);
    }

    // Each line starts with its filter type; "none" compresses these well.
    std::string raw;
    raw.reserve(static_cast<std::size_t>(f.width + 1) * f.height);
    for (int y = 0; y < f.height; ++y) {
        raw += '\0';
        raw.append(
            reinterpret_cast<const char*>(f.pixels.data()) + static_cast<std::size_t>(y) * f.width,
            static_cast<std::size_t>(f.width));
    }
    uLongf packed_size = z.compress_bound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (z.compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                    reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                    Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(packed_size);

    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "PLTE", plte);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace con
