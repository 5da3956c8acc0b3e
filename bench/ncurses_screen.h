// ncurses as a yardstick for the terminal display: text pages played through
// a headless ncurses screen (newterm on a file, 80x25, the terminfo entry of
// the colour depth) the way a full-screen program would, counting the bytes
// each refresh writes. Only the benchmarks use it; no program links ncurses,
// and no header of ours sees curses.h (its macros take common names).
#pragma once

#include <memory>
#include <string>

#include "console/terminal/frame.h"

namespace benchart {

class NcursesScreen {
public:
    // 16 colours as colour pairs of xterm-16color, 256 as xterm-256color's
    // palette, 24-bit as direct colours of xterm-direct.
    explicit NcursesScreen(con::TermColours depth);
    ~NcursesScreen();
    NcursesScreen(const NcursesScreen&) = delete;
    NcursesScreen& operator=(const NcursesScreen&) = delete;

    // Shows the page; returns the bytes the refresh wrote.
    std::string show(const con::TermPage& page);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace benchart
