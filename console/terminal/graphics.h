// What the terminal display shows while the machine is in a graphics mode:
// the VGA screen scaled to the terminal, as an image where the terminal takes
// one and the cell size is known, in block characters otherwise; frame after
// frame, only what changed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/blocks.h"
#include "console/terminal/fit.h"
#include "console/terminal/frame.h"

namespace con {

class GraphicsScreen {
public:
    // Appends the bytes that bring the terminal to the VGA's screen as it is
    // now. The first frame clears the terminal (text mode's page goes);
    // nothing is appended when nothing changed.
    void frame(const Vga& vga, const TermSize& size, const TermCaps& caps, std::string& out);

    // Appends what takes an image away that clearing the screen would not
    // (kitty's), before text mode is drawn afresh, and forgets the picture.
    void leave(const TermCaps& caps, std::string& out);

    // The terminal's contents are no longer known (a resize, a resume): the
    // next frame draws everything.
    void forget();

private:
    void image_frame(const Vga& vga, const TermSize& size, const TermCaps& caps, std::string& out);

    std::optional<BlockPage> blocks_;  // shown in block characters
    bool image_shown_ = false;         // shown as an image: these pixels, placed so
    ScreenFit image_fit_;
    std::vector<uint8_t> image_;
    std::array<Rgb, 256> image_dac_ = vga_palette;  // in these colours
    std::vector<uint8_t> scaled_;
};

}  // namespace con
