// Bytes written to a descriptor if a signal that ends the process (SIGINT,
// SIGTERM, SIGHUP) comes while a scope runs: a picture printed for a
// terminal leaves its colours set between rows, and Ctrl-C there would hand
// the shell a terminal still drawing in them. The bytes go out from the
// handler (write alone, nothing else), then the signal ends the process as
// it would have, so the shell sees the signal's usual status.
#pragma once

#include <csignal>
#include <string_view>

namespace con {

class ResetOnSignal {
public:
    // `bytes` must outlive the scope; a signal the process was started
    // ignoring stays ignored.
    ResetOnSignal(int fd, std::string_view bytes);
    ~ResetOnSignal();
    ResetOnSignal(const ResetOnSignal&) = delete;
    ResetOnSignal& operator=(const ResetOnSignal&) = delete;

private:
    static constexpr int signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction old_[std::size(signals)] = {};
    bool handled_[std::size(signals)] = {};
};

}  // namespace con
