/*
 * Trims a converted picture's rows to a width: cutcolumns runs cutrows over the cells and their
 * own colours at two entries a cell, and over the write record at one entry a cell, while catwidth
 * picks the width.
 */
#include "murvex/convert/catcut.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "console/host.h"

namespace murvex {

namespace {

// The first `keep` of each row of `per` items a cell, rows `from` cells wide.
template <typename T>
void cutrows(std::vector<T>& v, std::size_t rows, std::size_t from, std::size_t keep,
             std::size_t per) {
    // A vector not sized for the whole grid, such as an empty colour table, is left whole.
    if (v.size() != rows * from * per) return;
    std::vector<T> out;
    out.reserve(rows * keep * per);
    for (std::size_t r = 0; r < rows; ++r)
        out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(r * from * per),
                   v.begin() + static_cast<std::ptrdiff_t>((r * from + keep) * per));
    v = std::move(out);
}

}  // namespace

uint32_t cutcolumns(Converted& c, uint32_t width) {
    const uint32_t columns = c.look.columns;
    if (width == 0 || columns <= width) return 0;
    cutrows(c.cells, c.rows, columns, width, 2);
    cutrows(c.look.cellcolours, c.rows, columns, width, 2);
    cutrows(c.written, c.rows, columns, width, 1);
    c.look.columns = width;
    // An 80-column picture cut at 60 reports 20.
    return columns - width;
}

uint32_t catwidth(const ConvertOptions& o) { return o.width ? o.width : con::terminalcolumns(); }

}  // namespace murvex
