// What the terminal can show, found from the environment the program runs in.
#pragma once

#include <string>

#include "console/settings.h"
#include "console/terminal_frame.h"

namespace con {

struct TermEnv {
    std::string term;       // TERM
    std::string colorterm;  // COLORTERM
    std::string codeset;    // the locale's character set ("UTF-8", "ANSI_X3.4-1968"...)
};

// This process's TERM, COLORTERM and locale character set.
TermEnv term_env();

// Colours from VORK_COLORS, else COLORTERM (truecolor, 24bit), else TERM
// (256color); glyphs as UTF-8 unless the locale names another character set.
// The plain C locale says nothing about the terminal, so UTF-8 is assumed there.
TermCaps detect_caps(ColourDepth depth, const TermEnv& env);

// Whether the terminal has an alternate screen and answers mode queries: every
// terminal of the xterm line does; the Linux console does neither.
bool is_linux_console(const TermEnv& env);

}  // namespace con
