#include "console/monitor/textbands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "console/monitor/aspect.h"
#include "console/monitor/shrink.h"

namespace con {

namespace {

// What a band of rows is drawn from, shared by the frames' drawers. A band
// of a picture with cells' own colours takes their slice into `band`'s
// look, so the whole side table is never copied again.
struct Cells {
    const uint8_t* cells = nullptr;
    const TextLook* look = nullptr;
    int row_lines = 0;
    TextLook band;
};

void draw_rows(Cells& s, uint32_t first, uint32_t count, bool chars_on, Frame& out) {
    const uint8_t* at = s.cells + std::size_t{first} * s.look->columns * 2;
    const std::size_t pairs = std::size_t{count} * s.look->columns * 2;
    if (s.look->cellcolours.empty()) {
        render_cells(at, static_cast<int>(count), chars_on, *s.look, out);
        return;
    }
    const std::size_t at_pair = std::size_t{first} * s.look->columns * 2;
    // A side table short of these rows draws them in their attributes' colours.
    if (s.look->cellcolours.size() < at_pair + pairs) {
        s.band.cellcolours.clear();
    } else {
        const auto from = s.look->cellcolours.begin() + static_cast<std::ptrdiff_t>(at_pair);
        s.band.cellcolours.assign(from, from + static_cast<std::ptrdiff_t>(pairs));
    }
    render_cells(at, static_cast<int>(count), chars_on, s.band, out);
}

// Copies `count` lines of `from`, from line `at`, into `to` from its line
// `into`.
void copy_lines(const Frame& from, int at, Frame& to, int into, int count) {
    const std::size_t w = static_cast<std::size_t>(from.width);
    if (!from.rgb.empty())
        std::copy_n(from.rgb.begin() + static_cast<std::ptrdiff_t>(at * w), count * w,
                    to.rgb.begin() + static_cast<std::ptrdiff_t>(into * w));
    else
        std::copy_n(from.pixels.begin() + static_cast<std::ptrdiff_t>(at * w), count * w,
                    to.pixels.begin() + static_cast<std::ptrdiff_t>(into * w));
}

// `to` made `width` x `height` of the kind `like` is.
void shape(Frame& to, const Frame& like, int height) {
    const std::size_t area = static_cast<std::size_t>(like.width) * height;
    to.width = like.width;
    to.height = height;
    to.dac = like.dac;
    to.pixels.resize(like.rgb.empty() ? area : 0);
    to.rgb.resize(like.rgb.empty() ? 0 : area);
}

// The cells' lines in one phase of the blink: whole rows drawn straight into
// the band, a band that cuts rows drawn by its rows and its lines copied.
DrawLines cell_lines(const std::shared_ptr<Cells>& s, bool chars_on) {
    auto rows = std::make_shared<Frame>();
    return [s, chars_on, rows](int y, int count, Frame& band) {
        const int h = s->row_lines;
        const auto first = static_cast<uint32_t>(y / h);
        if (y % h == 0 && count % h == 0) {
            draw_rows(*s, first, static_cast<uint32_t>(count / h), chars_on, band);
            return;
        }
        const auto last = static_cast<uint32_t>((y + count - 1) / h);
        draw_rows(*s, first, last - first + 1, chars_on, *rows);
        shape(band, *rows, count);
        copy_lines(*rows, y - static_cast<int>(first) * h, band, 0, count);
    };
}

// `lines` of a picture `height` lines high stretched as a CRT showed it.
DrawLines stretched(DrawLines lines, int height) {
    auto from = std::make_shared<Frame>();
    return [lines = std::move(lines), height, from](int y, int count, Frame& band) {
        const int top = stretched_source(y, height);
        lines(top, stretched_source(y + count - 1, height) - top + 1, *from);
        shape(band, *from, count);
        for (int k = 0; k < count; ++k)
            copy_lines(*from, stretched_source(y + k, height) - top, band, k, 1);
    };
}

// The first stretched line whose source is at or below `line`.
int stretched_from(int line, int height) {
    const int64_t out = stretched_height(height);
    return static_cast<int>((int64_t{line} * out + height - 1) / height);
}

std::shared_ptr<Cells> cells_of(const uint8_t* cells, const TextLook& look) {
    auto s = std::make_shared<Cells>();
    s->cells = cells;
    s->look = &look;
    s->row_lines = look_glyphs(look).height;
    if (!look.cellcolours.empty()) {
        // The look without its side table, once: each band sets its slice.
        TextLook copy = look;
        copy.cellcolours.clear();
        s->band = std::move(copy);
    }
    return s;
}

// Whether the cells are drawn in colours of their own rather than indices.
bool own_colours(const TextLook& look, std::size_t count) {
    return look.palette.size() == 16 || (count && look.cellcolours.size() == 2 * count);
}

// Every index the cells' attributes may draw in, both phases.
std::bitset<256> cell_indices(const uint8_t* cells, std::size_t count, bool ice) {
    std::bitset<256> seen;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t attr = cells[2 * i + 1];
        seen.set(attr & 15);
        seen.set(ice ? attr >> 4 : (attr >> 4) & 7);
    }
    return seen;
}

// The colours a picture in colours of its own can draw in, first met first,
// as a palette: each cell's pair where it has its own, else its
// attribute's in the picture's sixteen. Nothing when they are more than a
// palette holds. Decided from the cells, before any band is drawn, so that
// the whole file shares one palette.
std::optional<std::vector<uint32_t>> cell_palette(const uint8_t* cells, std::size_t count,
                                                  const TextLook& look) {
    std::vector<uint32_t> colours;
    std::unordered_map<uint32_t, uint8_t> seen;
    auto meet = [&](uint32_t c) {
        if (seen.count(c)) return true;
        if (colours.size() == 256) return false;
        seen.emplace(c, static_cast<uint8_t>(colours.size()));
        colours.push_back(c);
        return true;
    };
    const bool paired = !look.cellcolours.empty() && look.cellcolours.size() >= 2 * count;
    for (std::size_t i = 0; i < count; ++i) {
        if (paired) {
            if (!meet(look.cellcolours[2 * i]) || !meet(look.cellcolours[2 * i + 1]))
                return std::nullopt;
            continue;
        }
        if (look.palette.size() != 16) return std::nullopt;
        const uint8_t attr = cells[2 * i + 1];
        if (!meet(look.palette[attr & 15]) ||
            !meet(look.palette[look.ice ? attr >> 4 : (attr >> 4) & 7]))
            return std::nullopt;
    }
    return colours;
}

// `lines` drawn in colours of their own, handed on as indices of `colours`.
DrawLines indexed(DrawLines lines, const std::vector<uint32_t>& colours) {
    auto index = std::make_shared<std::unordered_map<uint32_t, uint8_t>>();
    for (std::size_t i = 0; i < colours.size(); ++i)
        index->emplace(colours[i], static_cast<uint8_t>(i));
    auto drawn = std::make_shared<Frame>();
    return [lines = std::move(lines), index, drawn](int y, int count, Frame& band) {
        lines(y, count, *drawn);
        band.width = drawn->width;
        band.height = drawn->height;
        band.rgb.clear();
        band.pixels.resize(drawn->rgb.size());
        // Runs of one colour are the rule: the last colour's index is kept.
        uint32_t last = 0;
        uint8_t at = 0;
        bool known = false;
        for (std::size_t i = 0; i < drawn->rgb.size(); ++i) {
            const uint32_t c = drawn->rgb[i];
            if (!known || c != last) {
                const auto found = index->find(c);
                at = found == index->end() ? 0 : found->second;
                last = c;
                known = true;
            }
            band.pixels[i] = at;
        }
    };
}

// A picture in colours of its own written with a palette where one holds
// them: a quarter of the bytes a pixel or less, read as a palette image
// everywhere.
void to_palette(BandedPicture& p, const uint8_t* cells, std::size_t count, const TextLook& look) {
    const auto colours = cell_palette(cells, count, look);
    if (!p.rgb || !colours) return;
    p.rgb = false;
    p.indices.reset();
    for (std::size_t i = 0; i < colours->size(); ++i) {
        const uint32_t c = (*colours)[i];
        p.dac[i] = Rgb{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                       static_cast<uint8_t>(c)};
        p.indices.set(i);
    }
    p.first = indexed(std::move(p.first), *colours);
    if (p.later) p.later = indexed(std::move(p.later), *colours);
}

}  // namespace

BandedPicture text_bands(const uint8_t* cells, uint32_t rows, const TextLook& look) {
    auto s = cells_of(cells, look);
    const int h = s->row_lines;
    const std::size_t count = std::size_t{rows} * look.columns;
    BandedPicture p;
    p.width = static_cast<int>(look.columns) * look.spacing;
    const int height = static_cast<int>(rows) * h;
    p.height = look.aspect ? static_cast<int>(stretched_height(height)) : height;
    p.rgb = own_colours(look, count);
    if (!p.rgb) p.indices = cell_indices(cells, count, look.ice);
    p.first = cell_lines(s, true);
    // The other phase only over the rows whose look changes with it.
    uint32_t from = rows, to = 0;
    for (uint32_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < look.columns; ++c) {
            const uint8_t* cell = cells + (std::size_t{r} * look.columns + c) * 2;
            if (!blink_shows(cell[0], cell[1], look)) continue;
            from = std::min(from, r);
            to = r;
        }
    if (from < rows) {
        p.later = cell_lines(s, false);
        p.later_y = static_cast<int>(from) * h;
        p.later_height = static_cast<int>(to - from + 1) * h;
        p.delay_num = char_blink_frames;
        p.delay_den = vga_hz;
    }
    if (look.aspect) {
        p.first = stretched(std::move(p.first), height);
        if (p.later_height) {
            const int end = std::min(p.height, stretched_from(p.later_y + p.later_height, height));
            p.later_y = stretched_from(p.later_y, height);
            p.later_height = end - p.later_y;
            p.later = stretched(std::move(p.later), height);
        }
    }
    to_palette(p, cells, count, look);
    return p;
}

BandedPicture thumbnail_bands(const uint8_t* cells, uint32_t rows, const TextLook& look,
                              int shrink) {
    const uint32_t shown = std::min<uint32_t>(rows, 25);
    auto s = cells_of(cells, look);
    const int height = static_cast<int>(shown) * s->row_lines;
    const int width = static_cast<int>(look.columns) * look.spacing;
    const std::size_t count = std::size_t{shown} * look.columns;
    BandedPicture p;
    p.width = (width + shrink - 1) / shrink;
    p.height = (height + shrink - 1) / shrink;
    // Only the first screen's share of the cells' own colours is drawn.
    p.rgb = look.palette.size() == 16 ||
            (!look.cellcolours.empty() && look.cellcolours.size() >= 2 * count);
    if (!p.rgb) p.indices = cell_indices(cells, count, look.ice);
    auto from = std::make_shared<Frame>();
    p.first = [lines = cell_lines(s, true), height, shrink, from](int y, int count, Frame& band) {
        const int top = y * shrink;
        lines(top, std::min(height, (y + count) * shrink) - top, *from);
        band = shrink_frame(*from, shrink);
    };
    to_palette(p, cells, count, look);
    return p;
}

int band_lines(const BandedPicture& p, int row_lines, std::size_t pixels) {
    const std::size_t row =
        std::size_t{static_cast<unsigned>(p.width)} * static_cast<unsigned>(std::max(row_lines, 1));
    const std::size_t rows = std::max<std::size_t>(1, pixels / std::max<std::size_t>(row, 1));
    return static_cast<int>(std::min<std::size_t>(rows * static_cast<unsigned>(row_lines),
                                                  static_cast<unsigned>(std::max(p.height, 1))));
}

}  // namespace con
