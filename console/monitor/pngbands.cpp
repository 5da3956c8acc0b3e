#include "console/monitor/pngbands.h"

#include <algorithm>
#include <string>

#include "console/monitor/pngchunks.h"
#include "console/monitor/pnglines.h"

namespace con {

namespace {

using namespace pngdata;

// A later frame's data goes in fdAT chunks of at most this much each.
constexpr std::size_t fdat_piece = std::size_t{1} << 30;

// Whether `f` is a band of `lines` lines of the picture.
bool shaped(const Frame& f, const BandedPicture& p, int lines) {
    const std::size_t area = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(lines);
    return f.width == p.width && f.height == lines &&
           (p.rgb ? f.rgb.size() == area && f.pixels.empty()
                  : f.pixels.size() == area && f.rgb.empty());
}

bool same(const Frame& a, const Frame& b, std::size_t i) {
    return a.rgb.empty() ? a.pixels[i] == b.pixels[i] : a.rgb[i] == b.rgb[i];
}

// Lines [y, y + count) of the later frame's part, and of the first frame
// under it, into `now` and `before`; false for a band of the wrong size.
bool draw_both(const BandedPicture& p, int y, int count, Frame& before, Frame& now) {
    p.first(p.later_y + y, count, before);
    p.later(p.later_y + y, count, now);
    return shaped(before, p, count) && shaped(now, p, count);
}

// The smallest part of the later frame that differs from the first (a frame
// that changes nothing still needs a pixel of its own), and how many of its
// pixels do.
bool find_changes(const BandedPicture& p, int band, Rect& part, std::size_t& changed) {
    int left = p.width, right = -1, top = -1, bottom = -1;
    changed = 0;
    Frame before, now;
    for (int y = 0; y < p.later_height; y += band) {
        const int n = std::min(band, p.later_height - y);
        if (!draw_both(p, y, n, before, now)) return false;
        for (int k = 0; k < n; ++k) {
            const std::size_t line = static_cast<std::size_t>(k) * p.width;
            bool any = false;
            for (int x = 0; x < p.width; ++x) {
                if (same(before, now, line + x)) continue;
                ++changed;
                left = std::min(left, x);
                right = std::max(right, x);
                any = true;
            }
            if (!any) continue;
            if (top < 0) top = y + k;
            bottom = y + k;
        }
    }
    part = right < 0 ? Rect{0, 0, 1, 1} : Rect{left, top, right - left + 1, bottom - top + 1};
    return true;
}

// The part of the later frame as image data into `out`: its own pixels, or
// with `clear` >= 0 each pixel the first frame shows the same made `clear`.
bool later_data(const BandedPicture& p, int band, Rect part, int scale, int depth, int clear,
                std::string& out) {
    LineDeflater d(raw_size(static_cast<std::size_t>(part.width) * scale,
                            static_cast<std::size_t>(part.height) * scale, depth),
                   Effort::hard, [&](std::string_view piece) {
                       out.append(piece);
                       return true;
                   });
    const auto put = [&](const uint8_t* line, std::size_t n) { return d.put(line, n); };
    Frame before, now, cut;
    for (int y = part.y; y < part.y + part.height; y += band) {
        const int n = std::min(band, part.y + part.height - y);
        if (clear < 0) {
            p.later(p.later_y + y, n, now);
            if (!shaped(now, p, n) ||
                !pack_lines(now, Rect{part.x, 0, part.width, n}, scale, depth, put))
                return false;
            continue;
        }
        if (!draw_both(p, y, n, before, now)) return false;
        cut.width = part.width;
        cut.height = n;
        cut.pixels.resize(static_cast<std::size_t>(part.width) * n);
        for (int k = 0; k < n; ++k)
            for (int x = 0; x < part.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(k) * p.width + part.x + x;
                cut.pixels[static_cast<std::size_t>(k) * part.width + x] =
                    before.pixels[at] == now.pixels[at] ? static_cast<uint8_t>(clear)
                                                        : now.pixels[at];
            }
        if (!pack_lines(cut, Rect{0, 0, part.width, n}, scale, depth, put)) return false;
    }
    return d.finish();
}

Rect scaled(Rect r, int s) { return Rect{r.x * s, r.y * s, r.width * s, r.height * s}; }

}  // namespace

bool write_banded(const BandedPicture& p, int scale, int band, const PngOut& out) {
    if (scale < 1 || band < 1 || p.width < 1 || p.height < 1 || !p.first ||
        uint64_t{static_cast<uint32_t>(p.width)} * static_cast<uint32_t>(scale) > png_max ||
        uint64_t{static_cast<uint32_t>(p.height)} * static_cast<uint32_t>(scale) > png_max)
        return false;
    const bool animated = p.later_height > 0;
    if (animated && (!p.later || p.later_y < 0 || p.later_y + p.later_height > p.height))
        return false;
    unsigned used = 0;
    int highest = 0;
    for (int i = 0; i < 256; ++i)
        if (p.indices[static_cast<std::size_t>(i)]) used |= static_cast<unsigned>(i), highest = i;
    const int depth = p.rgb ? rgb_depth : bit_depth(static_cast<uint8_t>(used));
    // A palette as large as the depth holds; at 8 bits, up to the highest
    // index used.
    const int top = p.rgb ? 0 : depth == 8 ? highest : (1 << depth) - 1;

    // The later frame first, packed, for the palette depends on it: the
    // rectangle of what it changes in its own pixels or, where an index is
    // free and few of them change, those left alone made transparent and
    // the frame drawn over the first; the smaller kept.
    Rect part;
    std::string later;
    bool over = false;
    int clear = -1;
    if (animated) {
        std::size_t changed = 0;
        // Colours of its own are few pictures' and rarely blink: every line.
        if (p.rgb)
            part = Rect{0, 0, p.width, p.later_height};
        else if (!find_changes(p, band, part, changed))
            return false;
        if (!later_data(p, band, part, scale, depth, -1, later)) return false;
        const auto area = static_cast<std::size_t>(part.width) * part.height;
        if (!p.rgb && changed * 4 <= area) {
            for (int v = 0; v < 1 << depth && clear < 0; ++v)
                if (!p.indices[static_cast<std::size_t>(v)]) clear = v;
            std::string cut;
            if (clear >= 0 && !later_data(p, band, part, scale, depth, clear, cut)) return false;
            if (clear >= 0 && cut.size() < later.size()) {
                later = std::move(cut);
                over = true;
            }
        }
    }

    std::string head(png_signature, sizeof png_signature - 1);
    chunk(head, "IHDR",
          ihdr(static_cast<uint32_t>(p.width) * static_cast<uint32_t>(scale),
               static_cast<uint32_t>(p.height) * static_cast<uint32_t>(scale), depth));
    uint32_t seq = 0;
    if (animated) {
        std::string actl;
        put32(actl, 2);
        put32(actl, 0);  // plays: forever
        chunk(head, "acTL", actl);
    }
    if (!p.rgb) chunk(head, "PLTE", plte(p.dac, over ? std::max(top, clear) : top));
    if (over) {
        std::string alpha(static_cast<std::size_t>(clear), '\xff');
        alpha += '\0';
        chunk(head, "tRNS", alpha);
    }
    if (animated)
        chunk(head, "fcTL",
              fctl(seq++, scaled(Rect{0, 0, p.width, p.height}, scale), p.delay_num, p.delay_den));
    if (!out(head)) return false;

    std::string piece;
    LineDeflater d(raw_size(static_cast<std::size_t>(p.width) * scale,
                            static_cast<std::size_t>(p.height) * scale, depth),
                   Effort::hard, [&](std::string_view data) {
                       piece.clear();
                       chunk(piece, "IDAT", data);
                       return out(piece);
                   });
    Frame lines;
    for (int y = 0; y < p.height; y += band) {
        const int n = std::min(band, p.height - y);
        p.first(y, n, lines);
        if (!shaped(lines, p, n) ||
            !pack_lines(lines, Rect{0, 0, p.width, n}, scale, depth,
                        [&](const uint8_t* line, std::size_t size) { return d.put(line, size); }))
            return false;
    }
    if (!d.finish()) return false;

    std::string tail;
    if (animated) {
        Rect placed = part;
        placed.y += p.later_y;
        chunk(tail, "fcTL", fctl(seq++, scaled(placed, scale), p.delay_num, p.delay_den, over));
        for (std::size_t at = 0; at < later.size(); at += fdat_piece) {
            std::string data;
            put32(data, seq++);
            data.append(later, at, fdat_piece);
            chunk(tail, "fdAT", data);
            if (!out(tail)) return false;
            tail.clear();
        }
    }
    chunk(tail, "IEND", {});
    return out(tail);
}

}  // namespace con
