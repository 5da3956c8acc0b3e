// What the terminal can show, found from the environment the program runs in.
#pragma once

#include <string>

#include "console/terminal/options.h"
#include "console/terminal/frame.h"

namespace con {

struct TermEnv {
    std::string term;       // TERM
    std::string colorterm;  // COLORTERM
    std::string codeset;    // the locale's character set ("UTF-8", "ANSI_X3.4-1968"...)
    std::string term_program = {};  // TERM_PROGRAM
    bool kitty = false;        // KITTY_WINDOW_ID is set
    bool multiplexed = false;  // TMUX or STY is set: inside tmux or screen
};

// This process's terminal settings and locale character set.
TermEnv term_env();

// Colours from VORK_COLORS, else COLORTERM (truecolor, 24bit), else TERM
// (256color); glyphs as UTF-8 unless the locale names another character set.
// The plain C locale says nothing about the terminal, so UTF-8 is assumed there.
// Erasing in the background colour only where TERM names a terminal known to
// (the xterm line, VTE, the Linux console, tmux); not kitty nor GNU screen,
// which erase in their default colours.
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
