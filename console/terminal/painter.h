// What the terminal display draws: the machine's screen as the bytes of one
// frame, against what the terminal shows now. A text page goes by its
// difference (terminal/frame), a graphics mode as an image or in blocks
// (terminal/graphics), and while the terminal is too small for 80x25 a
// message in its place; blinking cells show their glyph in the visible half
// of the VGA's blink.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "console/pc/machine.h"
#include "console/terminal/caps.h"
#include "console/terminal/fit.h"
#include "console/terminal/graphics.h"
#include "console/terminal/page.h"

namespace con {

class TermPainter {
public:
    using Clock = std::chrono::steady_clock;
    // `epoch`: the start the blink's phases count from.
    explicit TermPainter(Clock::time_point epoch) : epoch_(epoch) {}

    // Appends to `out` the frame that shows `m` as it is at `now` on a
    // terminal of `size`; returns the text page it shows, or null for a
    // graphics mode.
    const uint8_t* paint(const Machine& m, Clock::time_point now, const TermSize& size,
                         const TermCaps& caps, std::string& out);
    // The terminal's contents are unknown: the next frame draws all.
    void forget();
    // Whether the text page last painted has blinking cells, and when their
    // phase next changes.
    bool blinking() const { return blinking_; }
    // How the text page last painted takes its colours.
    const PageColours& page_colours() const { return look_; }
    Clock::time_point next_blink() const { return next_blink_; }

private:
    const uint8_t* paint_text(const Machine& m, Clock::time_point now, const TermSize& size,
                              const TermCaps& caps, std::string& out);
    void paint_graphics(const Machine& m, const TermSize& terminal, const TermCaps& caps,
                        std::string& out);
    void too_small_message(const TermSize& size, std::string& out);

    TermScreen shown_ = TermScreen::unknown();
    GraphicsScreen gfx_;
    bool in_graphics_ = false;  // the last frame painted was of a graphics mode
    bool small_shown_ = false;
    Clock::time_point epoch_;
    Clock::time_point next_blink_{};
    bool blinking_ = false;
    PageColours look_;
};

}  // namespace con
