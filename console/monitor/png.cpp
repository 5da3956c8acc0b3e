#include "console/monitor/png.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <string_view>

#include "console/pc/palette.h"

namespace con {

namespace {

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

// Indexed colour, or for a frame of colours of its own, three bytes a pixel.
std::string ihdr(uint32_t width, uint32_t height, bool rgb = false) {
    std::string header;
    put32(header, width);
    put32(header, height);
    header += rgb ? "\x08\x02" : "\x08\x03";  // 8 bits a sample
    header.append(3, '\0');                   // deflate, standard filters, not interlaced
    return header;
}

// The VGA's colours up to the highest index in use.
std::string plte(uint8_t top) {
    std::string out;
    for (int i = 0; i <= top; ++i) {
        out += static_cast<char>(vga_palette[i].r);
        out += static_cast<char>(vga_palette[i].g);
        out += static_cast<char>(vga_palette[i].b);
    }
    return out;
}

uint8_t top_index(const Frame& f) {
    return f.pixels.empty() || !f.rgb.empty() ? 0
                                              : *std::max_element(f.pixels.begin(), f.pixels.end());
}

// Appends to out the frame's lines, each pixel `scale` times larger each way,
// deflated as PNG image data: every line after its filter byte (none, which
// suits pictures of flat colour best). False when zlib fails.
bool deflate_lines(const Frame& f, int scale, std::string& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The best level's matching with its longest searches cut short: within
    // 2-3% of its size on the art pack, at the default level's speed.
    deflateTune(&z, 8, 16, 128, 256);
    const bool rgb = !f.rgb.empty();
    const std::size_t width = static_cast<std::size_t>(f.width) * scale * (rgb ? 3 : 1);
    std::vector<uint8_t> line(1 + width);
    uint8_t buf[64 * 1024];
    bool ok = true;
    auto feed = [&](const uint8_t* p, std::size_t n, int flush) {
        z.next_in = const_cast<Bytef*>(p);
        z.avail_in = static_cast<uInt>(n);
        int r;
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            r = deflate(&z, flush);
            if (r == Z_STREAM_ERROR) return false;
            out.append(reinterpret_cast<const char*>(buf), sizeof buf - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
        return true;
    };
    for (int y = 0; y < f.height && ok; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * f.width;
        uint8_t* dst = line.data() + 1;
        if (rgb) {
            for (int x = 0; x < f.width; ++x)
                for (int k = 0; k < scale; ++k, dst += 3) {
                    const uint32_t c = f.rgb[from + x];
                    dst[0] = static_cast<uint8_t>(c >> 16);
                    dst[1] = static_cast<uint8_t>(c >> 8);
                    dst[2] = static_cast<uint8_t>(c);
                }
        } else {
            const uint8_t* src = f.pixels.data() + from;
            for (int x = 0; x < f.width; ++x, dst += scale) std::fill(dst, dst + scale, src[x]);
        }
        for (int k = 0; k < scale && ok; ++k) ok = feed(line.data(), line.size(), Z_NO_FLUSH);
    }
    ok = ok && feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return ok;
}

// An animation frame's control: where it goes, how long it stays; drawn in
// place of what was there (blend "source"), left standing afterwards.
std::string fctl(uint32_t seq, uint32_t width, uint32_t height, uint32_t y, int delay_num,
                 int delay_den) {
    std::string d;
    put32(d, seq);
    put32(d, width);
    put32(d, height);
    put32(d, 0);
    put32(d, y);
    d += static_cast<char>(delay_num >> 8);
    d += static_cast<char>(delay_num);
    d += static_cast<char>(delay_den >> 8);
    d += static_cast<char>(delay_den);
    d += '\0';  // dispose: none
    d += '\0';  // blend: source
    return d;
}

std::string picture_file(const Frame& first, int scale, const std::vector<PngBand>& bands,
                         int delay_num, int delay_den) {
    // PNG's sizes are 31-bit, and a chunk's data too.
    constexpr uint64_t png_max = 0x7FFFFFFF;
    if (scale < 1 || first.width < 1 || first.height < 1 ||
        uint64_t{static_cast<uint32_t>(first.width)} * scale > png_max ||
        uint64_t{static_cast<uint32_t>(first.height)} * scale > png_max)
        return {};
    const auto s = static_cast<uint32_t>(scale);
    const auto width = static_cast<uint32_t>(first.width) * s;
    uint8_t top = top_index(first);
    for (const PngBand& b : bands) {
        if (b.lines.width != first.width || b.lines.rgb.empty() != first.rgb.empty() || b.y < 0 ||
            b.lines.height < 1 || b.y + b.lines.height > first.height)
            return {};
        top = std::max(top, top_index(b.lines));
    }

    std::string out = "\x89PNG\r\n\x1a\n";
    const bool rgb = !first.rgb.empty();
    chunk(out, "IHDR", ihdr(width, static_cast<uint32_t>(first.height) * s, rgb));
    uint32_t seq = 0;
    if (!bands.empty()) {
        std::string actl;
        put32(actl, static_cast<uint32_t>(bands.size() + 1));
        put32(actl, 0);  // plays: forever
        chunk(out, "acTL", actl);
    }
    if (!rgb) chunk(out, "PLTE", plte(top));
    if (!bands.empty())
        chunk(out, "fcTL",
              fctl(seq++, width, static_cast<uint32_t>(first.height) * s, 0, delay_num, delay_den));
    std::string data;
    if (!deflate_lines(first, scale, data) || data.size() > png_max) return {};
    chunk(out, "IDAT", data);
    for (const PngBand& b : bands) {
        chunk(out, "fcTL",
              fctl(seq++, width, static_cast<uint32_t>(b.lines.height) * s,
                   static_cast<uint32_t>(b.y) * s, delay_num, delay_den));
        data.clear();
        put32(data, seq++);
        if (!deflate_lines(b.lines, scale, data) || data.size() > png_max) return {};
        chunk(out, "fdAT", data);
    }
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

std::string encode_picture(const Frame& first, int scale, const std::vector<PngBand>& bands,
                           int delay_num, int delay_den) {
    try {
        return picture_file(first, scale, bands, delay_num, delay_den);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string encode_png(const Frame& f) {
    // Each line starts with its filter type; "none" compresses these well.
    std::string raw;
    raw.reserve(static_cast<std::size_t>(f.width + 1) * f.height);
    for (int y = 0; y < f.height; ++y) {
        raw += '\0';
        raw.append(
            reinterpret_cast<const char*>(f.pixels.data()) + static_cast<std::size_t>(y) * f.width,
            static_cast<std::size_t>(f.width));
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(packed_size);

    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", ihdr(static_cast<uint32_t>(f.width), static_cast<uint32_t>(f.height)));
    chunk(out, "PLTE", plte(top_index(f)));
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace con
