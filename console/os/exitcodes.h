// The exit codes of both programs and of the PC they run on, and what each
// means. docs/running.md's table says the same to users.
#pragma once

#include <csignal>

namespace con {

// The programs' own codes.
inline constexpr int exit_ok = 0;
// A picture that cannot be opened or read, a pack that lost entries to
// damage, an application file that cannot be written, a display that cannot be opened (no terminal,
// a terminal that cannot place the cursor, no display server), a failed write of the program's
// standard output.
inline constexpr int exit_failure = 1;
// A setting, key script or argument that makes no sense: the run never started.
inline constexpr int exit_bad_setting = 2;
// A scripted run read a key after its script's last one.
inline constexpr int exit_keys_ended = 3;
// A snapshot the run was asked for could not be written.
inline constexpr int exit_snapshots_failed = 4;
// Ending on a signal reports it as a shell does: 128 plus its number. Ctrl-C
// (and closing the window) is SIGINT's 130, as Ctrl-Break was on the PC.
constexpr int exit_on_signal(int sig) { return 128 + sig; }
inline constexpr int exit_interrupted = exit_on_signal(SIGINT);

}  // namespace con
