// Signals held off for a scope: what a signal would do waits until the scope
// ends, so that a step it must not cut in half (bytes going out to a
// terminal, a part file taking a picture's place) ends first.
#pragma once

#include <csignal>

namespace con {

class SignalHold {
public:
    explicit SignalHold(const sigset_t& held) { pthread_sigmask(SIG_BLOCK, &held, &old_); }
    ~SignalHold() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t old_;
};

}  // namespace con
