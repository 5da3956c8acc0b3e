#include "console/terminal/painter.h"

#include <algorithm>

#include "console/terminal/frame.h"

namespace con {

namespace {

// Blinking characters change every 16 of the VGA's 70 frames a second.
constexpr auto blink_time = std::chrono::microseconds(16 * 1'000'000 / 70);

// A terminal that does not tell its size is taken to be large enough.
bool big_enough(const TermSize& size) {
    return size.cols == 0 || size.rows == 0 ||
           (size.cols >= screen_cols && size.rows >= screen_rows);
}

}  // namespace

const uint8_t* TermPainter::paint(const Machine& m, Clock::time_point now, const TermSize& size,
                                  const TermCaps& caps, std::string& out) {
    if (m.mode() != mode_text) {
        paint_graphics(m, size, caps, out);
        return nullptr;
    }
    return paint_text(m, now, size, caps, out);
}

void TermPainter::forget() {
    shown_ = TermScreen::unknown();
    gfx_.forget();
    small_shown_ = false;
}

const uint8_t* TermPainter::paint_text(const Machine& m, Clock::time_point now,
                                       const TermSize& size, const TermCaps& caps,
                                       std::string& out) {
    const uint8_t* vram = m.textpage();

    const auto phase = (now - epoch_) / blink_time;
    look_ = con::page_colours(m.vga());
    const bool ice = look_.ice;
    TermPage page = page_from_text(vram, phase % 2 == 0, ice);
    next_blink_ = epoch_ + (phase + 1) * blink_time;
    page.cursor_on = m.cursor_visible();
    page.cursor_col = m.cursor_col();
    page.cursor_row = m.cursor_row();
    page.colours = look_.colours;
    blinking_ = false;
    for (int i = 0; i < screen_cols * screen_rows && !blinking_ && !ice; ++i)
        blinking_ = (vram[2 * i + 1] & 0x80) && !glyph_blank(vram[2 * i]);

    if (in_graphics_) {
        // Back from a graphics mode: nothing of the picture may stay.
        gfx_.leave(caps, out);
        in_graphics_ = false;
        shown_ = TermScreen::unknown();
    }
    if (!big_enough(size)) {
        if (!small_shown_) too_small_message(size, out);
        return vram;
    }
    if (small_shown_) {
        small_shown_ = false;
        shown_ = TermScreen::unknown();
    }
    encode_frame(shown_, page, caps, out);
    shown_ = TermScreen::showing(page);
    return vram;
}

// A graphics mode, scaled to whatever size the terminal has: the picture
// needs no 80x25 of it.
void TermPainter::paint_graphics(const Machine& m, const TermSize& terminal, const TermCaps& caps,
                                 std::string& out) {
    blinking_ = false;
    in_graphics_ = true;
    small_shown_ = false;
    TermSize size = terminal;
    if (size.cols <= 0 || size.rows <= 0) size.cols = screen_cols, size.rows = screen_rows;
    gfx_.frame(m.vga(), size, caps, out);
}

// In place of the screen while the terminal is too small for it.
void TermPainter::too_small_message(const TermSize& size, std::string& out) {
    const std::string msg = "This program needs an 80x25 terminal; this one is " +
                            std::to_string(size.cols) + "x" + std::to_string(size.rows);
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    const std::size_t width = static_cast<std::size_t>(std::max(size.cols, 1));
    for (std::size_t at = 0, row = 1; at < msg.size() && row <= static_cast<std::size_t>(size.rows);
         at += width, ++row) {
        out += "\x1b[" + std::to_string(row) + "H";
        out += msg.substr(at, width);
    }
    small_shown_ = true;
    shown_ = TermScreen::unknown();
}

}  // namespace con
