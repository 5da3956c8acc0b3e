// The emulated PC's state and the semantics of its text console. The machine
// draws nothing: a display reads its video memory and shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/pc/keyboard.h"
#include "console/pc/screen.h"
#include "console/pc/textlook.h"
#include "console/pc/vga.h"

namespace con {

// A text window in 1-based screen cells, inclusive.
struct Window {
    int left = 1, top = 1, right = 80, bottom = 25;
};

inline constexpr int mode_text = 0x03;

class Machine {
public:
    Machine();

    // --- text console ---------------------------------------------------
    void textmode(int mode);
    void window(int left, int top, int right, int bottom);
    void clearwindow();
    void textattr(int a) { attr_ = static_cast<uint8_t>(a); }
    void textcolor(int c);
    void textbackground(int c);
    void gotoxy(int x, int y);
    // Returns true when the character was the bell.
    bool putch(uint8_t c);
    void setcursortype(int t) { cursor_type_ = t; }
    void puttext(int left, int top, int right, int bottom, const void* cells);
    // Copies n bytes into the text page at segment 0xB800; bytes past the
    // 4000-byte page are dropped.
    void vramcopy(std::size_t offset, const void* src, std::size_t n);

    // --- what the displays and snapshots read ---------------------------
    int mode() const { return mode_; }
    const uint8_t* textpage() const { return text_; }
    Cell cell(int col, int row) const {  // 0-based screen position
        const uint8_t* p = text_ + (row * screen_cols + col) * 2;
        return Cell{p[0], p[1]};
    }
    uint8_t attr() const { return attr_; }
    const Window& win() const { return win_; }
    int cursor_col() const { return cx_; }  // 0-based on the screen
    int cursor_row() const { return cy_; }
    int wherex() const { return cx_ - (win_.left - 1) + 1; }  // 1-based in the window
    int wherey() const { return cy_ - (win_.top - 1) + 1; }
    bool cursor_visible() const { return cursor_type_ != 0; }
    int cursor_type() const { return cursor_type_; }

    // The BIOS mode set (int 10h, function 0) for 03h, 13h and 12h: the text
    // page and the VGA's memory are cleared as a mode set does, the cursor goes
    // home. A mode this PC lacks is ignored, as the BIOS does.
    void setmode(int mode);
    // The VGA card behind segment 0xA000 and ports 0x3CE/0x3CF.
    Vga& vga() { return vga_; }
    const Vga& vga() const { return vga_; }

    // The design the character generator's 8x16 font is in (VORK_FONT).
    FontFace font_face = FontFace::cp437;
    uint32_t beeps = 0;      // bells rung since start
    uint64_t clock_ms = 0;   // time passed in waitms
    uint32_t keys_read = 0;  // keys taken by getch/getche
    Keyboard keyboard;       // the BIOS keyboard buffer

private:
    void newline();
    void scrollup();
    void blank(int left, int top, int right, int bottom);

    uint8_t text_[screen_cols * screen_rows * 2];
    Vga vga_;
    int mode_ = mode_text;
    Window win_;
    int cx_ = 0, cy_ = 0;  // 0-based screen position
    uint8_t attr_ = 7;
    int cursor_type_ = 2;
};

}  // namespace con
