#include "console/monitor/pnglines.h"

#include <zlib.h>
#ifdef VORK_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace con::pngdata {

namespace {

// One line's pixels at `Depth` bits each, the leftmost in the highest bits
// of its byte, a last byte's spare bits 0.
template <int Depth>
void pack(const uint8_t* src, std::size_t wide, uint8_t* out) {
    constexpr int per_byte = 8 / Depth;
    std::size_t x = 0;
    for (; x + per_byte <= wide; x += per_byte) {
        unsigned b = 0;
        for (int k = 0; k < per_byte; ++k) b = b << Depth | src[x + k];
        *out++ = static_cast<uint8_t>(b);
    }
    if (x == wide) return;
    unsigned b = 0;
    int k = 0;
    for (; x < wide; ++x, ++k) b = b << Depth | src[x];
    *out = static_cast<uint8_t>(b << Depth * (per_byte - k));
}

// The PNG lines of a part of `f`, each pixel `scale` times larger each way,
// `depth` bits a pixel: each source line is packed once and handed to `put`
// `scale` times, its filter byte (none, which suits pictures of flat colour
// best) first. False as soon as `put` is.
template <typename Put>
bool each_line(const Frame& f, Rect r, int scale, int depth, Put&& put) {
    const std::size_t wide = static_cast<std::size_t>(r.width) * scale;
    std::vector<uint8_t> big(scale == 1 || depth == rgb_depth ? 0 : wide);
    std::vector<uint8_t> line(1 + (wide * depth + 7) / 8);
    for (int y = r.y; y < r.y + r.height; ++y) {
        if (depth == rgb_depth) {
            const uint32_t* from = f.rgb.data() + static_cast<std::size_t>(y) * f.width + r.x;
            uint8_t* dst = line.data() + 1;
            for (int x = 0; x < r.width; ++x)
                for (int k = 0; k < scale; ++k, dst += 3) {
                    dst[0] = static_cast<uint8_t>(from[x] >> 16);
                    dst[1] = static_cast<uint8_t>(from[x] >> 8);
                    dst[2] = static_cast<uint8_t>(from[x]);
                }
            for (int k = 0; k < scale; ++k)
                if (!put(line.data(), line.size())) return false;
            continue;
        }
        const uint8_t* src = f.pixels.data() + static_cast<std::size_t>(y) * f.width + r.x;
        if (scale > 1) {
            uint8_t* dst = big.data();
            for (int x = 0; x < r.width; ++x, dst += scale) std::memset(dst, src[x], scale);
            src = big.data();
        }
        uint8_t* out = line.data() + 1;
        switch (depth) {
        case 1:
            pack<1>(src, wide, out);
            break;
        case 2:
            pack<2>(src, wide, out);
            break;
        case 4:
            pack<4>(src, wide, out);
            break;
        default:
            std::memcpy(out, src, wide);
        }
        for (int k = 0; k < scale; ++k)
            if (!put(line.data(), line.size())) return false;
    }
    return true;
}

#ifdef VORK_HAVE_LIBDEFLATE
// libdeflate packs a whole buffer at once, several times faster than zlib
// and a little smaller; a picture whose lines would take more than this
// unpacked (a tall one made much larger) goes to zlib a line at a time
// instead, so the memory a picture takes stays near its own size.
constexpr std::size_t whole_buffer_max = std::size_t{16} << 20;

// Level 6 makes files no larger than zlib's hardest on text-mode art, at a
// fraction of its time; the levels above it gain a percent or two for
// twice the time.
constexpr int libdeflate_level(Effort effort) { return effort == Effort::quick ? 1 : 6; }

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
#endif

}  // namespace

struct LineDeflater::State {
    Effort effort;
    Out out;
    bool whole = false;  // held for libdeflate
    bool ok = true;
    std::string raw;
    z_stream z{};
    bool zopen = false;
    std::unique_ptr<uint8_t[]> buf;

    // Feeds zlib, handing on each buffer it fills.
    bool feed(const uint8_t* p, std::size_t n, int flush) {
        constexpr std::size_t size = 64 * 1024;
        z.next_in = const_cast<Bytef*>(p);
        z.avail_in = static_cast<uInt>(n);
        int got;
        do {
            z.next_out = buf.get();
            z.avail_out = size;
            got = deflate(&z, flush);
            if (got == Z_STREAM_ERROR) return false;
            const std::size_t made = size - z.avail_out;
            if (made && !out(std::string_view(reinterpret_cast<const char*>(buf.get()), made)))
                return false;
        } while (z.avail_out == 0 || (flush == Z_FINISH && got != Z_STREAM_END));
        return true;
    }
};

LineDeflater::LineDeflater(std::size_t raw, Effort effort, Out out)
    : s_(std::make_unique<State>()) {
    s_->effort = effort;
    s_->out = std::move(out);
#ifdef VORK_HAVE_LIBDEFLATE
    if (raw <= whole_buffer_max) {
        s_->whole = true;
        s_->raw.reserve(raw);
        return;
    }
#else
    (void)raw;
#endif
    const int level = effort == Effort::quick ? Z_BEST_SPEED : Z_BEST_COMPRESSION;
    s_->buf.reset(new uint8_t[64 * 1024]);
    if (deflateInit2(&s_->z, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        s_->ok = false;
        return;
    }
    s_->zopen = true;
    // The best level's matching with its longest searches cut short: within
    // 2-3% of its size on the art pack, at the default level's speed.
    if (effort == Effort::hard) deflateTune(&s_->z, 8, 16, 128, 256);
}

LineDeflater::~LineDeflater() {
    if (s_->zopen) deflateEnd(&s_->z);
}

bool LineDeflater::put(const uint8_t* line, std::size_t n) {
    if (!s_->ok) return false;
    if (s_->whole)
        s_->raw.append(reinterpret_cast<const char*>(line), n);
    else
        s_->ok = s_->feed(line, n, Z_NO_FLUSH);
    return s_->ok;
}

bool LineDeflater::finish() {
    if (!s_->ok) return false;
    if (!s_->whole) return s_->ok = s_->feed(nullptr, 0, Z_FINISH);
#ifdef VORK_HAVE_LIBDEFLATE
    const std::unique_ptr<libdeflate_compressor, CompressorFree> c(
        libdeflate_alloc_compressor(libdeflate_level(s_->effort)));
    if (!c) throw std::bad_alloc();
    // Left uncleared: only the part libdeflate writes is ever touched.
    const std::size_t bound = libdeflate_zlib_compress_bound(c.get(), s_->raw.size());
    const std::unique_ptr<char[]> packed(new char[bound]);
    const std::size_t n =
        libdeflate_zlib_compress(c.get(), s_->raw.data(), s_->raw.size(), packed.get(), bound);
    std::string().swap(s_->raw);
    s_->ok = n != 0 && s_->out(std::string_view(packed.get(), n));
#endif
    return s_->ok;
}

std::size_t raw_size(std::size_t width, std::size_t height, int depth) {
    return (1 + (width * static_cast<std::size_t>(depth) + 7) / 8) * height;
}

bool pack_lines(const Frame& f, Rect r, int scale, int depth,
                const std::function<bool(const uint8_t*, std::size_t)>& put) {
    return each_line(f, r, scale, depth, put);
}

bool image_data(const Frame& f, Rect r, int scale, int depth, Effort effort, std::string& out) {
    const std::size_t raw = raw_size(static_cast<std::size_t>(r.width) * scale,
                                     static_cast<std::size_t>(r.height) * scale, depth);
    LineDeflater d(raw, effort, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return each_line(f, r, scale, depth,
                     [&](const uint8_t* p, std::size_t n) { return d.put(p, n); }) &&
           d.finish();
}

}  // namespace con::pngdata
