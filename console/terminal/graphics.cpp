/*
 * Draws the VGA screen onto the terminal each frame, either as a sixel or kitty image or in block
 * characters. Which one is chosen by the capabilities and cell size. The class remembers what it
 * last sent (the block page, or the image with its placement and palette), so unchanged frames
 * send nothing. leave() and forget() reset that memory so the next frame redraws everything.
 */
#include "console/terminal/graphics.h"

#include "console/terminal/kitty.h"
#include "console/terminal/sixel.h"

namespace con {

namespace {

constexpr char clear_screen[] = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
constexpr int sixel_band = 6;

}  // namespace

void GraphicsScreen::frame(const Vga& vga, const TermSize& told, const TermCaps& caps,
                           std::string& out) {
    const TermSize size = within_largest_screen(told);
    // Images need the cell's pixel size to be placed, so an unknown size falls back to blocks.
    const bool images =
        caps.graphics != TermGraphics::blocks && size.cell_width > 0 && size.cell_height > 0;
    if (images) return image_frame(vga, size, caps, out);
    if (image_shown_) leave(caps, out);
    BlockPage next = block_page(vga, fit_blocks(size));
    // A null previous page makes the block encoder draw every cell.
    encode_blocks(blocks_ ? &*blocks_ : nullptr, next, caps, out);
    blocks_ = std::move(next);
}

void GraphicsScreen::image_frame(const Vga& vga, const TermSize& size, const TermCaps& caps,
                                 std::string& out) {
    const bool sixel = caps.graphics == TermGraphics::sixel;
    TermSize room = size;
    // A sixel image that reaches the bottom row scrolls the screen on some
    // terminals: the last row stays free.
    if (sixel && room.rows > 1) --room.rows;
    const ScreenFit fit = fit_image(room, sixel ? sixel_band : 1);
    scale_screen(vga, fit.width, fit.height, scaled_);
    const std::array<Rgb, 256>& dac = vga.dac().colours();
    // Everything matches what is shown, so nothing is appended.
    if (image_shown_ && fit == image_fit_ && scaled_ == image_ && dac == image_dac_) return;

    if (caps.sync) out += "\x1b[?2026h";
    // Clearing happens only for the first image or a new placement.
    if (!image_shown_ || fit != image_fit_) out += clear_screen;
    if (!sixel) out += kitty_image_delete;
    out += "\x1b[" + std::to_string(fit.row + 1) + ';' + std::to_string(fit.col + 1) + 'H';
    if (sixel)
        encode_sixel(scaled_, fit, out, dac);
    else
        encode_kitty(scaled_, fit, size, out, dac);
    if (caps.sync) out += "\x1b[?2026l";

    blocks_.reset();
    image_shown_ = true;
    image_fit_ = fit;
    // Swapping keeps both buffers' memory; scaled_ is overwritten next frame.
    image_.swap(scaled_);
    image_dac_ = dac;
}

void GraphicsScreen::leave(const TermCaps& caps, std::string& out) {
    if (image_shown_ && caps.graphics == TermGraphics::kitty) out += kitty_image_delete;
    forget();
}

void GraphicsScreen::forget() {
    blocks_.reset();
    image_shown_ = false;
}

}  // namespace con
