// What the terminal can show: its capabilities as the display knows them,
// found from the environment the program runs in and from the probe.
#pragma once

#include <bitset>
#include <string>

#include "console/terminal/options.h"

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
    // Keeps a stack of window titles (XTWINOPS 22 and 23), so that a title
    // set can be put back as it was; no title is set where this is false.
    bool title_stack = false;
    // What the probe at start found out (see probe.h); until its answers are
    // in, the safe guesses: no repeating, no glyph outside ASCII of known width.
    bool repeat = false;                // repeats the ASCII glyph before (REP, CSI n b)
    bool repeat_utf8 = false;           // and one outside ASCII too
    std::bitset<256> narrow{}, wide{};  // glyphs drawn one column wide, two
};

struct TermEnv {
    std::string term;               // TERM
    std::string colorterm;          // COLORTERM
    std::string codeset;            // the locale's character set ("UTF-8", "ANSI_X3.4-1968"...)
    std::string term_program = {};  // TERM_PROGRAM
    bool kitty = false;             // KITTY_WINDOW_ID is set
    bool multiplexed = false;       // TMUX or STY is set: inside tmux or screen
    bool tmux = false;              // TMUX is set
    bool screen = false;            // STY is set: inside GNU screen
    bool vte = false;               // VTE_VERSION is set: a terminal built on VTE
};

// This process's terminal settings and locale character set.
TermEnv term_env();

// Colours from VORK_COLORS, else COLORTERM (truecolor, 24bit), else TERM
// (256color); glyphs as UTF-8 unless the locale names another character set.
// The plain C locale says nothing about the terminal, so UTF-8 is assumed there.
// Erasing in the background colour only where TERM names a terminal known to
// (the xterm line, VTE, the Linux console, tmux); not kitty nor GNU screen,
// which erase in their default colours. A title stack only where the
// terminal is known to keep one: the xterm line, VTE, kitty, foot, WezTerm and
// tmux; never the Linux console nor GNU screen, which may pass the title on
// to a terminal outside that has none.
TermCaps detect_caps(ColourDepth depth, const TermEnv& env);

// How the graphics modes are shown: as the setting says, else as images in
// the protocol of a terminal known to take it (sixel only where this build
// can encode it), else in block characters. Inside tmux or screen always
// blocks: image escapes would reach whatever terminal is outside, if any.
TermGraphics detect_graphics(GraphicsSetting setting, const TermEnv& env, bool sixel);

// Whether the terminal has an alternate screen and answers mode queries: every
// terminal of the xterm line does; the Linux console does neither.
bool is_linux_console(const TermEnv& env);

}  // namespace con
