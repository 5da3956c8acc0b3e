// The terminal device's parts that its output and its signal handlers share:
// the signals held off while bytes go out, the waits, and the writes and
// mode sets that are safe inside a signal handler. Only the device's own
// sources include this.
#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstddef>

#include "console/terminal/device.h"

namespace con::tty {

// Signals that may come at any moment; held off while bytes go out.
inline constexpr int async_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,
                                        SIGUSR2, SIGALRM, SIGTSTP, SIGCONT, SIGWINCH};

// The async signals as one set. Built when asked for: the display may start
// during static initialisation, before a namespace-scope set would be.
sigset_t held_signals();

using Clock = TerminalDevice::Clock;

// A terminal that takes no byte for this long has stopped reading.
inline constexpr auto stall_limit = std::chrono::seconds(1);
// How long a way out that a signal started, or a return from a suspension,
// waits for a terminal that takes no more bytes.
inline constexpr auto signal_wait = std::chrono::milliseconds(200);

// Writes the bytes whole unless the terminal takes none for stall_limit or
// `until` passes (the terminal is non-blocking); false then, or when it is
// gone. Async-signal-safe.
bool write_until(int fd, const char* p, std::size_t n, Clock::time_point until);

// The terminal's modes set, whatever signal comes meanwhile. Async-signal-safe.
void set_modes(int fd, const termios& t);

}  // namespace con::tty
