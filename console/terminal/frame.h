// The terminal display's output: the picture a terminal should show, and the
// bytes that turn what it shows now into that picture. Pure functions, so they
// can be measured and checked against a terminal emulator.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "console/pc/screen.h"

namespace con {

enum class TermColours { truecolour, palette256, ansi16 };
// How the graphics modes are shown: block characters, or images in one of
// the two image protocols.
enum class TermGraphics { blocks, kitty, sixel };

// What the terminal can do, as far as the display has found out.
struct TermCaps {
    TermColours colours = TermColours::truecolour;
    bool utf8 = true;   // glyphs as UTF-8; otherwise raw code page 437 bytes
    bool sync = false;  // frames wrapped in synchronized-update mode (DEC 2026)
    TermGraphics graphics = TermGraphics::blocks;
    bool erase_in_colour = false;  // erases (ECH) in the background set: terminfo's "bce"
    // What the probe at start found out (see probe.h); until its answers are
    // in, the safe guesses: no repeating, no glyph outside ASCII of known width.
    bool repeat = false;                // repeats the ASCII glyph before (REP, CSI n b)
    bool repeat_utf8 = false;           // and one outside ASCII too
    std::bitset<256> narrow{}, wide{};  // glyphs drawn one column wide, two
};

// A cell as the terminal shows it: glyph byte, foreground 0-15, background 0-15.
// A blank glyph shows no foreground, so blanks keep foreground 0 and glyph 32:
// two blanks of one background are the same cell and cost nothing to keep.
using TermCell = uint16_t;

constexpr bool glyph_blank(uint8_t g) { return g == 0 || g == 32 || g == 255; }
constexpr TermCell term_cell(uint8_t glyph, int fg, int bg) {
    if (glyph_blank(glyph)) return static_cast<TermCell>(32 | (bg & 15) << 12);
    return static_cast<TermCell>(glyph | (fg & 15) << 8 | (bg & 15) << 12);
}
constexpr uint8_t cell_glyph(TermCell c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr int cell_fg(TermCell c) { return (c >> 8) & 15; }
constexpr int cell_bg(TermCell c) { return (c >> 12) & 15; }

// The picture the terminal should show: the 80x25 cells and the cursor.
struct TermPage {
    std::array<TermCell, screen_cols * screen_rows> cells{};
    bool cursor_on = false;
    int cursor_col = 0, cursor_row = 0;  // 0-based
};

// A text page (character and attribute bytes, as at segment 0xB800) as it looks
// at one moment: a blinking cell shows its glyph only in the visible half of the
// blink, and the background colour in the other.
TermPage page_from_text(const uint8_t* textpage, bool blink_visible);
// A page of black blanks.
TermPage blank_page();

// What the terminal shows now, as far as the display knows.
struct TermScreen {
    TermPage page;
    std::bitset<screen_rows> known;  // rows whose cells are those of page
    bool clear = false;              // contents and modes unknown: start afresh

    // A terminal whose contents are unknown (first frame, resize, resume).
    static TermScreen unknown() {
        TermScreen s;
        s.clear = true;
        return s;
    }
    // A terminal that shows exactly `p`.
    static TermScreen showing(const TermPage& p) {
        TermScreen s;
        s.page = p;
        s.known.set();
        return s;
    }
};

// Appends to out the bytes that make a terminal showing `now` show `next`:
// changed cells only, colours only where they change, moved rows as a terminal
// scroll, the whole in one synchronized update where caps allow. Appends
// nothing when there is nothing to change.
void encode_frame(const TermScreen& now, const TermPage& next, const TermCaps& caps,
                  std::string& out);

// Appends the text page as lines for the main screen at the end, in its
// colours, blinking cells with the terminal's blink: each line ends "\r\n",
// blank cells at the end of a line and blank rows at the foot are left out.
// Appends only while `out` has capacity left, so it may run in a signal handler
// whose buffer was reserved beforehand.
void encode_printback(const uint8_t* textpage, const TermCaps& caps, std::string& out);
// The largest number of bytes encode_printback can append.
inline constexpr std::size_t printback_max_bytes = 160 * 1024;

// The bytes a glyph is sent as: its UTF-8 form, or on a terminal that is not
// UTF-8 the code page 437 byte itself where that byte is no control code, and an
// ASCII look-alike where it is.
std::string_view glyph_bytes(uint8_t glyph, bool utf8);

// The cell as the terminal is sent it: where the terminal draws the glyph two
// columns wide, which no cell can hold, a one-column look-alike in its place.
TermCell cell_as_sent(TermCell cell, const TermCaps& caps);

// The SGR parameters ("38;2;0;0;170", "44"...) that set a VGA colour as the
// foreground or the background.
std::string_view colour_sgr(TermColours depth, bool foreground, int colour);

// The 16 VGA colours as 0xRRGGBB, and the 256-colour palette entry nearest each.
extern const std::array<uint32_t, 16> vga_rgb;
extern const std::array<uint8_t, 16> vga_palette256;

}  // namespace con
