// Whether the terminal that TERM names can take a full-screen display: the
// display moves the cursor with ANSI sequences in every frame, and a terminal
// without cursor addressing (a dumb terminal, an editor's shell buffer)
// would print them as a stream of garbage instead.
//
// The answer comes from the terminal's compiled terminfo entry, read here
// (its format is small and fixed, see term(5)), so that the programs need no
// terminal library: the entry must have cursor addressing (`cup`) in the
// ANSI form. A name without an entry is taken only when it is of a family
// that speaks ANSI (xterm, tmux, kitty...), since many such terminals set a
// TERM that the machine's terminfo does not have.
#pragma once

#include <string>
#include <vector>

namespace con {

// The directories searched for terminfo entries, in ncurses' order: $TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS (an empty element: the system's), the system's.
std::vector<std::string> terminfo_dirs();

// Why a full-screen display cannot be shown on the terminal named `term`, in
// words for a message ("TERM=dumb cannot move the cursor"), or "" when it can.
std::string cursor_refusal(const std::string& term, const std::vector<std::string>& dirs);

}  // namespace con
