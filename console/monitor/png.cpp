#include "console/monitor/png.h"

#include <zlib.h>
#ifdef VORK_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "console/pc/palette.h"

namespace con {

namespace {

// PNG's sizes are 31-bit, and a chunk's data too.
constexpr uint64_t png_max = 0x7FFFFFFF;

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
    put32(out, static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(out.size() - start))));
}

// The fewest bits a pixel that still tell apart every index the pixels'
// bits `used` allow: the 16 colours of text mode take half the bytes of 8
// bits, and pack faster.
int bit_depth(uint8_t used) { return used < 2 ? 1 : used < 4 ? 2 : used < 16 ? 4 : 8; }

// A picture of colours of its own (a frame's `rgb`) is written as three
// bytes a pixel, which the code below counts as a depth of 24 bits.
constexpr int rgb_depth = 24;

std::string ihdr(uint32_t width, uint32_t height, int depth) {
    std::string header;
    put32(header, width);
    put32(header, height);
    // Indexed colour at `depth`, or 8 bits a sample of red, green and blue.
    header += depth == rgb_depth ? "\x08\x02" : std::string{static_cast<char>(depth), '\x03'};
    header.append(3, '\0');  // deflate, standard filters, not interlaced
    return header;
}

// The VGA's colours up to index `top`.
std::string plte(int top) {
    std::string out;
    for (int i = 0; i <= top; ++i) {
        out += static_cast<char>(vga_palette[i].r);
        out += static_cast<char>(vga_palette[i].g);
        out += static_cast<char>(vga_palette[i].b);
    }
    return out;
}

// Every bit any pixel has: a fast bound on the indices used, 8 pixels at
// a time.
uint8_t used_bits(const Frame& f) {
    const uint8_t* p = f.pixels.data();
    const std::size_t n = f.pixels.size();
    uint64_t all = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        all |= w;
    }
    for (; i < n; ++i) all |= p[i];
    for (int shift = 32; shift >= 8; shift /= 2) all |= all >> shift;
    return static_cast<uint8_t>(all);
}

// The highest index used.
uint8_t top_index(const Frame& f) {
    return f.pixels.empty() || !f.rgb.empty() ? 0
                                              : *std::max_element(f.pixels.begin(), f.pixels.end());
}

// A part of a frame: columns x to x + width, lines y to y + height.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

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

// How hard the lines are packed: a snapshot is taken while the program
// runs, so it is quick; a picture to keep is packed hard.
enum class Effort { quick, hard };

// Appends to `out` the lines of each_line deflated with zlib, a line at a
// time, so no more than a line is held unpacked. False when zlib fails.
bool zlib_lines(const Frame& f, Rect r, int scale, int depth, Effort effort, std::string& out) {
    z_stream z{};
    const int level = effort == Effort::quick ? Z_BEST_SPEED : Z_BEST_COMPRESSION;
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // The best level's matching with its longest searches cut short: within
    // 2-3% of its size on the art pack, at the default level's speed.
    if (effort == Effort::hard) deflateTune(&z, 8, 16, 128, 256);
    uint8_t buf[64 * 1024];
    auto feed = [&](const uint8_t* p, std::size_t n, int flush) {
        z.next_in = const_cast<Bytef*>(p);
        z.avail_in = static_cast<uInt>(n);
        int got;
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            got = deflate(&z, flush);
            if (got == Z_STREAM_ERROR) return false;
            out.append(reinterpret_cast<const char*>(buf), sizeof buf - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && got != Z_STREAM_END));
        return true;
    };
    const bool ok =
        each_line(f, r, scale, depth,
                  [&](const uint8_t* p, std::size_t n) { return feed(p, n, Z_NO_FLUSH); }) &&
        feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return ok;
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

bool libdeflate_lines(const Frame& f, Rect r, int scale, int depth, Effort effort,
                      std::size_t raw_size, std::string& out) {
    std::string raw;
    raw.reserve(raw_size);
    each_line(f, r, scale, depth, [&](const uint8_t* p, std::size_t n) {
        raw.append(reinterpret_cast<const char*>(p), n);
        return true;
    });
    const std::unique_ptr<libdeflate_compressor, CompressorFree> c(
        libdeflate_alloc_compressor(libdeflate_level(effort)));
    if (!c) throw std::bad_alloc();
    // Left uncleared: only the part libdeflate writes is ever touched.
    const std::size_t bound = libdeflate_zlib_compress_bound(c.get(), raw.size());
    const std::unique_ptr<char[]> packed(new char[bound]);
    const std::size_t n =
        libdeflate_zlib_compress(c.get(), raw.data(), raw.size(), packed.get(), bound);
    out.append(packed.get(), n);
    return n != 0;
}
#endif

// Appends to `out` the part `r` of `f` as PNG image data. False when the
// packing fails.
bool image_data(const Frame& f, Rect r, int scale, int depth, Effort effort, std::string& out) {
#ifdef VORK_HAVE_LIBDEFLATE
    const std::size_t wide = static_cast<std::size_t>(r.width) * scale;
    const std::size_t raw_size =
        (1 + (wide * depth + 7) / 8) * static_cast<std::size_t>(r.height) * scale;
    if (raw_size <= whole_buffer_max)
        return libdeflate_lines(f, r, scale, depth, effort, raw_size, out);
#endif
    return zlib_lines(f, r, scale, depth, effort, out);
}

// An animation frame's control: where it goes, how long it stays, left
// standing afterwards; drawn in place of what was there (blend "source"), or
// over it (blend "over"), its transparent pixels letting what was there show.
std::string fctl(uint32_t seq, Rect at, int delay_num, int delay_den, bool over = false) {
    std::string d;
    put32(d, seq);
    put32(d, static_cast<uint32_t>(at.width));
    put32(d, static_cast<uint32_t>(at.height));
    put32(d, static_cast<uint32_t>(at.x));
    put32(d, static_cast<uint32_t>(at.y));
    d += static_cast<char>(delay_num >> 8);
    d += static_cast<char>(delay_num);
    d += static_cast<char>(delay_den >> 8);
    d += static_cast<char>(delay_den);
    d += '\0';  // dispose: none
    d += over ? '\1' : '\0';
    return d;
}

// Line `at` of the picture as it shows before band `i`: the first frame's,
// or the last band's before `i` that covers it.
const uint8_t* shown_before(const Frame& first, const std::vector<PngBand>& bands, std::size_t i,
                            int at) {
    const auto w = static_cast<std::size_t>(first.width);
    for (std::size_t k = i; k-- > 0;)
        if (at >= bands[k].y && at < bands[k].y + bands[k].lines.height)
            return bands[k].lines.pixels.data() + static_cast<std::size_t>(at - bands[k].y) * w;
    return first.pixels.data() + static_cast<std::size_t>(at) * w;
}

// The smallest part of band `i` that differs from what shows before it, in
// the band's own lines; a band that changes nothing still needs a pixel of
// its own.
Rect changed_part(const Frame& first, const std::vector<PngBand>& bands, std::size_t i) {
    const PngBand& b = bands[i];
    const auto w = static_cast<std::size_t>(b.lines.width);
    Rect r{b.lines.width, b.lines.height, 0, 0};
    int right = -1, bottom = -1;
    for (int y = 0; y < b.lines.height; ++y) {
        const uint8_t* before = shown_before(first, bands, i, b.y + y);
        const uint8_t* now = b.lines.pixels.data() + static_cast<std::size_t>(y) * w;
        if (std::memcmp(before, now, w) == 0) continue;
        int left = 0;
        while (before[left] == now[left]) ++left;
        int last = static_cast<int>(w) - 1;
        while (before[last] == now[last]) --last;
        r.x = std::min(r.x, left);
        right = std::max(right, last);
        r.y = std::min(r.y, y);
        bottom = y;
    }
    if (right < 0) return Rect{0, 0, 1, 1};
    r.width = right - r.x + 1;
    r.height = bottom - r.y + 1;
    return r;
}

// An index no pixel of any frame uses and the depth can hold, to stand for
// "unchanged" in the later frames; -1 when every one is taken.
int spare_index(const Frame& first, const std::vector<PngBand>& bands, int depth) {
    std::array<bool, 256> used{};
    auto mark = [&](const Frame& f) {
        if (depth == 8) {
            for (const uint8_t v : f.pixels) used[v] = true;
            return;
        }
        // Below 8 bits every index is under 16: a mask of them, four
        // pixels at a time apart so the ORs need not wait on each other.
        unsigned m0 = 0, m1 = 0, m2 = 0, m3 = 0;
        const uint8_t* p = f.pixels.data();
        const std::size_t n = f.pixels.size();
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            m0 |= 1u << p[i];
            m1 |= 1u << p[i + 1];
            m2 |= 1u << p[i + 2];
            m3 |= 1u << p[i + 3];
        }
        for (; i < n; ++i) m0 |= 1u << p[i];
        const unsigned all = m0 | m1 | m2 | m3;
        for (int v = 0; v < 16; ++v) used[v] = used[v] || (all >> v & 1);
    };
    mark(first);
    for (const PngBand& b : bands) mark(b.lines);
    for (int v = 0; v < 1 << depth; ++v)
        if (!used[v]) return v;
    return -1;
}

// How many pixels of the part `r` of band `i` differ from what shows
// before it.
std::size_t changed_pixels(const Frame& first, const std::vector<PngBand>& bands, std::size_t i,
                           Rect r) {
    const PngBand& b = bands[i];
    std::size_t changed = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* before = shown_before(first, bands, i, b.y + y) + r.x;
        const uint8_t* now =
            b.lines.pixels.data() + static_cast<std::size_t>(y) * b.lines.width + r.x;
        for (int x = 0; x < r.width; ++x) changed += before[x] != now[x];
    }
    return changed;
}

// The part `r` of band `i` with every pixel that shows the same before it
// made `clear`.
Frame changes_only(const Frame& first, const std::vector<PngBand>& bands, std::size_t i, Rect r,
                   uint8_t clear) {
    const PngBand& b = bands[i];
    Frame out{r.width, r.height, {}};
    out.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
    uint8_t* dst = out.pixels.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* before = shown_before(first, bands, i, b.y + y) + r.x;
        const uint8_t* now =
            b.lines.pixels.data() + static_cast<std::size_t>(y) * b.lines.width + r.x;
        for (int x = 0; x < r.width; ++x) *dst++ = before[x] == now[x] ? clear : now[x];
    }
    return out;
}

Rect scaled(Rect r, uint32_t s) {
    const auto k = static_cast<int>(s);
    return Rect{r.x * k, r.y * k, r.width * k, r.height * k};
}

std::string picture_file(const Frame& first, int scale, const std::vector<PngBand>& bands,
                         int delay_num, int delay_den, Effort effort) {
    if (scale < 1 || first.width < 1 || first.height < 1 ||
        uint64_t{static_cast<uint32_t>(first.width)} * scale > png_max ||
        uint64_t{static_cast<uint32_t>(first.height)} * scale > png_max)
        return {};
    const auto s = static_cast<uint32_t>(scale);
    const bool rgb = !first.rgb.empty();
    uint8_t used = used_bits(first);
    for (const PngBand& b : bands) {
        if (b.lines.width != first.width || b.lines.rgb.empty() == rgb || b.y < 0 ||
            b.lines.height < 1 || b.y + b.lines.height > first.height)
            return {};
        used |= used_bits(b.lines);
    }
    const int depth = rgb ? rgb_depth : bit_depth(used);
    // A palette as large as the depth holds; at 8 bits, up to the highest
    // index used, which only then is worth a look at every pixel.
    int top = rgb ? 0 : (1 << depth) - 1;
    if (depth == 8) {
        top = top_index(first);
        for (const PngBand& b : bands) top = std::max<int>(top, top_index(b.lines));
    }
    const Rect whole{0, 0, first.width, first.height};

    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR",
          ihdr(static_cast<uint32_t>(first.width) * s, static_cast<uint32_t>(first.height) * s,
               depth));
    uint32_t seq = 0;
    if (!bands.empty()) {
        std::string actl;
        put32(actl, static_cast<uint32_t>(bands.size() + 1));
        put32(actl, 0);  // plays: forever
        chunk(out, "acTL", actl);
    }
    // Each later frame as the rectangle of what it changes: the band's own
    // pixels, drawn in place of what was there; or, where an index is left
    // over and few of the pixels change, that index made transparent for
    // those left alone and the frame drawn over what was there. Long runs of
    // one index pack to next to nothing, where a few blinking letters in a
    // tall rectangle would cost nearly as much as the first frame; but where
    // most of the rectangle changes the band's own pixels pack smaller, so
    // both are packed and the smaller kept.
    struct Later {
        Rect part;
        std::string data;
        bool over = false;
    };
    std::vector<Later> later(bands.size());
    int clear = -2;  // not looked for yet: only a frame of few changes needs it
    bool any_over = false;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        Later& l = later[i];
        // Colours of its own are few pictures' and rarely blink: the whole band.
        l.part = rgb ? Rect{0, 0, bands[i].lines.width, bands[i].lines.height}
                     : changed_part(first, bands, i);
        if (!image_data(bands[i].lines, l.part, scale, depth, effort, l.data)) return {};
        if (rgb) continue;
        const auto area = static_cast<std::size_t>(l.part.width) * l.part.height;
        if (changed_pixels(first, bands, i, l.part) * 4 > area) continue;
        if (clear == -2) clear = spare_index(first, bands, depth);
        if (clear < 0) continue;
        const Frame cut = changes_only(first, bands, i, l.part, static_cast<uint8_t>(clear));
        std::string data;
        if (!image_data(cut, Rect{0, 0, l.part.width, l.part.height}, scale, depth, effort, data))
            return {};
        if (data.size() < l.data.size()) {
            l.data = std::move(data);
            l.over = any_over = true;
        }
    }
    if (!rgb) chunk(out, "PLTE", plte(any_over ? std::max(top, clear) : top));
    if (any_over) {
        std::string alpha(static_cast<std::size_t>(clear), '\xff');
        alpha += '\0';
        chunk(out, "tRNS", alpha);
    }
    if (!bands.empty()) chunk(out, "fcTL", fctl(seq++, scaled(whole, s), delay_num, delay_den));
    std::string data;
    if (!image_data(first, whole, scale, depth, effort, data) || data.size() > png_max) return {};
    chunk(out, "IDAT", data);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        Rect placed = later[i].part;
        placed.y += bands[i].y;
        chunk(out, "fcTL", fctl(seq++, scaled(placed, s), delay_num, delay_den, later[i].over));
        data.clear();
        put32(data, seq++);
        data += later[i].data;
        if (data.size() > png_max) return {};
        chunk(out, "fdAT", data);
    }
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

std::string encode_picture(const Frame& first, int scale, const std::vector<PngBand>& bands,
                           int delay_num, int delay_den) {
    try {
        return picture_file(first, scale, bands, delay_num, delay_den, Effort::hard);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string encode_png(const Frame& f) {
    try {
        return picture_file(f, 1, {}, 0, 1, Effort::quick);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace con
