#include "console/monitor/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "console/monitor/pngchunks.h"
#include "console/monitor/pngframes.h"
#include "console/monitor/pnglines.h"
#include "console/monitor/pngpalette.h"
#include "console/pc/palette.h"

namespace con {

namespace {

using namespace pngdata;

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
    if (!rgb) chunk(out, "PLTE", plte(first.dac, any_over ? std::max(top, clear) : top));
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
        Frame indexed;
        std::vector<PngBand> indexed_bands;
        if (index_colours(first, bands, indexed, indexed_bands))
            return picture_file(indexed, scale, indexed_bands, delay_num, delay_den, Effort::hard);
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