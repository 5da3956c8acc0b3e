// A shell in tmux for end-to-end runs: before each prompt it notes the last
// command's exit status (status.txt) and the terminal's modes as `stty -g`
// saves them (after.txt); before.txt holds the modes before any program ran.
#pragma once

#include <string>

#include "support/run.h"
#include "support/tmux.h"

namespace vtest {

class Shell {
public:
    explicit Shell(const TempDir& dir);
    const Tmux& tmux() const { return tmux_; }

    // Runs a command line on a cleared screen.
    void run(const std::string& line);
    // The exit status of the command line, once the prompt is back; -1 if it never came.
    int status() const;
    void expect_modes_restored() const;
    // stty -a in the pane: canonical input, echo and signals are on.
    void expect_cooked();

private:
    const TempDir& dir_;
    Tmux tmux_;
};

// The status line of murvex's menu as it starts: the sign that it is up.
inline const std::string murvex_status_line =
    "Speed +/- [10] ■ Filemask [M] ■ Browse [OFF] ■ Vga [--OFF--]";

// Whether a pane row is a shell prompt.
inline bool is_prompt(const std::string& row) { return row.ends_with("#") || row.ends_with("$"); }

}  // namespace vtest
