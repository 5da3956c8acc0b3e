#include "console/monitor/aspect.h"

#include <algorithm>

namespace con {

int64_t stretched_height(int64_t rows) { return rows * 27 / 20; }

int stretched_source(int row, int rows) {
    return static_cast<int>(int64_t{row} * rows / stretched_height(rows));
}

StretchedBand stretch_rows(const Frame& f, int top, int rows) {
    const int64_t out_rows = stretched_height(rows);
    // The first stretched row whose source is at or below `top`, and the
    // first past f's last row.
    auto first_at = [&](int src) {
        return static_cast<int>((int64_t{src} * out_rows + rows - 1) / rows);
    };
    StretchedBand band;
    band.y = first_at(top);
    const int end = static_cast<int>(std::min<int64_t>(out_rows, first_at(top + f.height)));
    band.lines.width = f.width;
    band.lines.height = std::max(0, end - band.y);
    // A frame holds indices or, for colours of its own, 0xRRGGBB pixels.
    const bool rgb = !f.rgb.empty();
    const std::size_t area = static_cast<std::size_t>(band.lines.width) * band.lines.height;
    band.lines.pixels.resize(rgb ? 0 : area);
    band.lines.rgb.resize(rgb ? area : 0);
    for (int y = band.y; y < end; ++y) {
        const auto from = static_cast<std::ptrdiff_t>(stretched_source(y, rows) - top) * f.width;
        const auto to = static_cast<std::ptrdiff_t>(y - band.y) * f.width;
        if (rgb)
            std::copy_n(f.rgb.begin() + from, f.width, band.lines.rgb.begin() + to);
        else
            std::copy_n(f.pixels.begin() + from, f.width, band.lines.pixels.begin() + to);
    }
    return band;
}

}  // namespace con
