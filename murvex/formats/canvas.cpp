/*
 * Canvas writes through fresh, which makes rows with grow and blanks a row only when its since_
 * lags clears_, so clear just bumps the counter. Each step adds its cells to work_, which room()
 * checks against budget_ beside maxrows_. finish blanks the unwritten rows above the lowest drawn
 * and trims to drawn_.
 */
#include "murvex/formats/canvas.h"

#include <algorithm>

namespace murvex {

// width_ is clamped to 1 to picturecolumnsmax before maxrows_ divides by it; at 80 columns
// maxrows_ is 26214.
Canvas::Canvas(Picture& p, uint32_t width, uint8_t blank, bool colours, uint64_t work)
    : p_(p),
      width_(std::clamp<uint32_t>(width, 1, picturecolumnsmax)),
      maxrows_(picturecellmax / width_),
      budget_(work),
      blank_(blank),
      colours_(colours) {
    p_.width = width_;
    p_.cells.clear();
    p_.colours.clear();
}

void Canvas::grow(uint32_t row) {
    if (row < rows_) return;
    work_ += uint64_t{row + 1 - rows_} * width_;
    rows_ = row + 1;
    const std::size_t cells = std::size_t{rows_} * width_;
    p_.cells.resize(cells * 2);
    if (colours_) p_.colours.resize(cells * 2);
    // New rows get 0, which no clear is, so fresh blanks each of them on its first write.
    since_.resize(rows_, 0);
}

void Canvas::fresh(uint32_t row) {
    grow(row);
    reached_ = std::max(reached_, row + 1);
    if (since_[row] == clears_) return;
    since_[row] = clears_;
    work_ += width_;
    const std::size_t from = std::size_t{row} * width_ * 2, to = from + std::size_t{width_} * 2;
    for (std::size_t at = from; at < to; at += 2) {
        p_.cells[at] = ' ';
        p_.cells[at + 1] = blank_;
    }
    if (colours_) std::fill(p_.colours.begin() + from, p_.colours.begin() + to, 0);
}

void Canvas::put(uint8_t ch, uint8_t attr, uint32_t fg, uint32_t bg) {
    if (!room()) return;
    fresh(row_);
    ++work_;
    const std::size_t at = std::size_t{row_} * width_ + col_;
    p_.cells[2 * at] = ch;
    p_.cells[2 * at + 1] = attr;
    if (colours_) {
        p_.colours[2 * at] = fg;
        p_.colours[2 * at + 1] = bg;
    }
    drawn_ = std::max(drawn_, row_ + 1);
    // A write in the last column moves the cursor at once to the start of the next row.
    if (++col_ == width_) newline();
}

void Canvas::moveto(uint64_t row, uint64_t col) {
    // Row may equal maxrows_: room() is then false and writing stops instead of going on.
    row_ = static_cast<uint32_t>(std::min<uint64_t>(row, maxrows_));
    col_ = static_cast<uint32_t>(std::min<uint64_t>(col, width_ - 1));
}

void Canvas::text(uint8_t ch, uint8_t attr) {
    if (ch == '\r')
        moveto(row_, 0);
    else if (ch == '\n')
        newline();
    else
        put(ch, attr);
}

void Canvas::clearline(uint8_t attr) {
    // A row below every one drawn since the clear reads as blank already.
    if (!room() || row_ >= reached_) return;
    fresh(row_);
    // Charges the cells blanked from col_ to the edge, on top of any row blank fresh just charged.
    work_ += width_ - col_;
    for (uint32_t c = col_; c < width_; ++c) {
        const std::size_t at = std::size_t{row_} * width_ + c;
        p_.cells[2 * at] = ' ';
        p_.cells[2 * at + 1] = attr;
        if (colours_) p_.colours[2 * at] = p_.colours[2 * at + 1] = 0;
    }
}

void Canvas::clear() {
    // Every row is now from before this clear: none is touched here.
    ++clears_;
    ++work_;
    // With reached_ at 0, clearline skips every row until one is written again.
    reached_ = drawn_ = row_ = col_ = 0;
}

std::string Canvas::finish() {
    // Rows between those drawn on that were never written since the clear.
    for (uint32_t r = 0; r < drawn_; ++r) fresh(r);
    p_.height = drawn_;
    // Drops rows kept from before a clear that lie below the lowest row drawn since.
    p_.cells.resize(std::size_t{drawn_} * width_ * 2);
    if (colours_) p_.colours.resize(std::size_t{drawn_} * width_ * 2);
    if (!spent()) return {};
    return "its codes ask for more drawing than murvex does for a file of its size";
}

Canvas textcanvas(Picture& p, Format format, const RecordHints& h, std::size_t bytes) {
    p.format = format;
    p.ice = h.ice.value_or(false);
    return Canvas(p, h.columns.value_or(80), 7, false, canvaswork(bytes));
}

}  // namespace murvex
