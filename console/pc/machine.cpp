/*
 * Holds the text page as character and attribute byte pairs, row after row, together with a window
 * and a cursor in 0-based screen cells. putch writes at the cursor and moves it along, wrapping at
 * the window's right edge and scrolling at its foot. Text-console calls never move the cursor
 * outside the window.
 */
#include "console/pc/machine.h"

#include <algorithm>
#include <cstring>

namespace con {

Machine::Machine() { setmode(mode_text); }

void Machine::setmode(int mode) {
    if (mode != mode_text && mode != mode_vga320 && mode != mode_vga640) return;
    mode_ = mode;
    vga_.setmode(mode);
    // A mode set fills every cell with a space in attribute 7, puts the window back to the full
    // screen and homes the cursor. It does not reset attr_.
    for (int i = 0; i < screen_cols * screen_rows; ++i) {
        text_[2 * i] = 32;
        text_[2 * i + 1] = 7;
    }
    win_ = Window{};
    cx_ = cy_ = 0;
}

void Machine::textmode(int mode) {
    // Only the colour text mode exists here; asking for it again keeps the page.
    if (mode != mode_text || mode_ == mode_text) return;
    setmode(mode_text);
}

void Machine::window(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > screen_cols || bottom > screen_rows || left > right ||
        top > bottom)
        return;  // an impossible window is refused, the old one stays
    win_ = Window{left, top, right, bottom};
    // The 1-based corners turn into 0-based cursor cells, so window(10, 5, …) puts the cursor at
    // column 9, row 4.
    cx_ = left - 1;
    cy_ = top - 1;
}

void Machine::blank(int left, int top, int right, int bottom) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            // 1-based cell (3, 2) lies at byte ((2 - 1) × screen_cols + 2) × 2.
            uint8_t* p = text_ + ((r - 1) * screen_cols + (c - 1)) * 2;
            p[0] = 32;
            p[1] = attr_;
        }
}

void Machine::clearwindow() {
    blank(win_.left, win_.top, win_.right, win_.bottom);
    cx_ = win_.left - 1;
    cy_ = win_.top - 1;
}

// Keeps background bits 4-6 and takes the foreground and blink bit from c. With attribute 0x17 and
// c = 14, the result is 0x10 | 0x0E = 0x1E.
void Machine::textcolor(int c) { attr_ = static_cast<uint8_t>((attr_ & 0x70) | (c & 0x8F)); }

void Machine::textbackground(int c) {
    // c = 9 gives 144 & 0x70 = 0x10, so the high bit of c is dropped.
    attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((c * 16) & 0x70));
}

void Machine::gotoxy(int x, int y) {
    int w = win_.right - win_.left + 1, h = win_.bottom - win_.top + 1;
    // A position outside the window leaves the cursor where it is.
    if (x < 1 || y < 1 || x > w || y > h) return;
    cx_ = win_.left - 1 + x - 1;
    cy_ = win_.top - 1 + y - 1;
}

void Machine::scrollup() {
    const int width = (win_.right - win_.left + 1) * 2;
    // Each row takes the next row's cells across the window's columns only. The bottom row is then
    // blanked in the current attribute.
    for (int r = win_.top; r < win_.bottom; ++r)
        std::memmove(text_ + ((r - 1) * screen_cols + win_.left - 1) * 2,
                     text_ + (r * screen_cols + win_.left - 1) * 2, width);
    blank(win_.left, win_.bottom, win_.right, win_.bottom);
}

// One row down in the same column; at the window's foot the window scrolls.
void Machine::newline() {
    // cy_ counts from 0 while bottom counts from 1, so cy_ + 1 >= bottom means the cursor is on
    // the window's last row.
    if (cy_ + 1 >= win_.bottom)
        scrollup();
    else
        ++cy_;
}

bool Machine::putch(uint8_t c) {
    switch (c) {
    case 7:
        // The bell writes nothing; it is the only character for which putch returns true.
        ++beeps;
        return true;
    case 8:
        // Backspace stops at the window's left edge and erases nothing.
        if (cx_ > win_.left - 1) --cx_;
        return false;
    case 10:
        newline();
        return false;
    case 13:
        cx_ = win_.left - 1;
        return false;
    default:
        break;
    }
    uint8_t* p = text_ + (cy_ * screen_cols + cx_) * 2;
    p[0] = c;
    p[1] = attr_;
    // Having written window column right (0-based cx_ = right - 1), the cursor wraps to the left
    // edge on the next row.
    if (++cx_ >= win_.right) {
        cx_ = win_.left - 1;
        newline();
    }
    return false;
}

void Machine::puttext(int left, int top, int right, int bottom, const void* cells) {
    if (left < 1 || top < 1 || right > screen_cols || bottom > screen_rows || left > right ||
        top > bottom)
        return;
    auto src = static_cast<const uint8_t*>(cells);
    const int width = (right - left + 1) * 2;
    // Rows are read as consecutive pairs, width bytes per row. The cursor and attribute stay as
    // they were.
    for (int r = top; r <= bottom; ++r, src += width)
        std::memcpy(text_ + ((r - 1) * screen_cols + left - 1) * 2, src, width);
}

void Machine::vramcopy(std::size_t offset, const void* src, std::size_t n) {
    constexpr std::size_t page = sizeof(text_);
    if (offset >= page) return;
    // A copy that runs past the page end is cut short: offset 3990 with n = 20 copies 10 bytes.
    std::memcpy(text_ + offset, src, std::min(n, page - offset));
}

}  // namespace con
