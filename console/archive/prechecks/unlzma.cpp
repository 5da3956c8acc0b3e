/*
 * Unpacks a raw LZMA or LZMA2 stream held in memory into a buffer whose size is known beforehand.
 * liblzma's four entry points are looked up once, at the first call, through dlopen, and kept for
 * the rest of the run; when any of them is missing, every call fails with that reason. The stored
 * properties set up the single filter, and its window is cut to the output's size. The decoder
 * then runs until the output is full, the stream ends, an error occurs or a call moves nothing.
 */
#include "console/archive/prechecks/unlzma.h"

#include <dlfcn.h>
#include <lzma.h>

#include <algorithm>
#include <cstdlib>

namespace con {

namespace {

// Each pointer stays null until it is found, and ok() holds only when all four are.
struct LibLzma {
    decltype(&::lzma_properties_decode) properties_decode = nullptr;
    decltype(&::lzma_raw_decoder) raw_decoder = nullptr;
    decltype(&::lzma_code) code = nullptr;
    decltype(&::lzma_end) end = nullptr;
    bool ok() const { return properties_decode && raw_decoder && code && end; }
};

const LibLzma& lzma() {
    // Built once, under the language's guarantee for function statics. The handle is never closed,
    // so the pointers stay valid for the whole run.
    static const LibLzma lib = [] {
        LibLzma l;
        void* h = dlopen(VORK_LIBLZMA_SONAME, RTLD_NOW | RTLD_LOCAL);
        // A library that cannot be opened leaves every pointer null, and ok() false.
        if (!h) return l;
        l.properties_decode =
            reinterpret_cast<decltype(l.properties_decode)>(dlsym(h, "lzma_properties_decode"));
        l.raw_decoder = reinterpret_cast<decltype(l.raw_decoder)>(dlsym(h, "lzma_raw_decoder"));
        l.code = reinterpret_cast<decltype(l.code)>(dlsym(h, "lzma_code"));
        l.end = reinterpret_cast<decltype(l.end)>(dlsym(h, "lzma_end"));
        return l;
    }();
    return lib;
}

}  // namespace

std::optional<std::string> unpack_lzma(bool lzma2, std::string_view properties,
                                       std::string_view packed, std::size_t size,
                                       std::string& why) {
    const LibLzma& l = lzma();
    if (!l.ok()) {
        why = "needs liblzma, which cannot be opened";
        return std::nullopt;
    }
    // The chain ends with LZMA_VLI_UNKNOWN, as liblzma requires; the first filter's options are
    // filled in by properties_decode.
    lzma_filter filters[2] = {{lzma2 ? LZMA_FILTER_LZMA2 : LZMA_FILTER_LZMA1, nullptr},
                              {LZMA_VLI_UNKNOWN, nullptr}};
    if (l.properties_decode(&filters[0], nullptr,
                            reinterpret_cast<const uint8_t*>(properties.data()),
                            properties.size()) != LZMA_OK) {
        why = "is damaged";
        return std::nullopt;
    }
    // The stream never reaches further back than its own start: a window as
    // long as what it unpacks to is enough, however large the stated one.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // For a 100-byte header with a stated 64 MiB window, min gives 100 and max then raises it to
    // LZMA_DICT_SIZE_MIN, the least liblzma accepts.
    options->dict_size = std::max<uint32_t>(
        LZMA_DICT_SIZE_MIN, static_cast<uint32_t>(std::min<std::size_t>(options->dict_size, size)));
    lzma_stream s = LZMA_STREAM_INIT;
    const lzma_ret started = l.raw_decoder(&s, filters);
    // The options that properties_decode allocated are freed here whether or not the decoder
    // started, so neither path keeps them.
    std::free(filters[0].options);
    if (started != LZMA_OK) {
        why = "is damaged";
        return std::nullopt;
    }
    std::string out(size, '\0');
    s.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    s.avail_in = packed.size();
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = out.size();
    lzma_ret r = LZMA_OK;
    // LZMA_FINISH is passed from the first call, since all of the input is already given.
    while (r == LZMA_OK && s.avail_out > 0) {
        const std::size_t before = s.avail_in + s.avail_out;
        r = l.code(&s, LZMA_FINISH);
        if (r == LZMA_OK && s.avail_in + s.avail_out == before)
            break;  // no progress: input ran out
    }
    l.end(&s);
    // Anything short of exactly `size` bytes is refused: a stream that ends early leaves avail_out
    // above 0.
    if (s.avail_out != 0 || (r != LZMA_OK && r != LZMA_STREAM_END)) {
        why = "is damaged";
        return std::nullopt;
    }
    return out;
}

}  // namespace con
