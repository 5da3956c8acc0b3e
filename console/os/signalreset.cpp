#include "console/os/signalreset.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace con {

namespace {

// What the handler writes: set before the handlers are, read only there.
std::atomic<int> reset_fd{-1};
std::atomic<const char*> reset_bytes{nullptr};
std::atomic<std::size_t> reset_size{0};

void on_signal(int sig) {
    const int saved = errno;
    const int fd = reset_fd.load();
    const char* p = reset_bytes.load();
    std::size_t left = reset_size.load();
    while (fd >= 0 && p && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Ended by the signal itself, as if no handler had been there: the
    // default action once this handler returns and unblocks it.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    errno = saved;
}

}  // namespace

ResetOnSignal::ResetOnSignal(int fd, std::string_view bytes) {
    reset_fd = fd;
    reset_bytes = bytes.data();
    reset_size = bytes.size();
    sigset_t all;
    sigemptyset(&all);
    for (int s : signals) sigaddset(&all, s);
    for (std::size_t i = 0; i < std::size(signals); ++i) {
        if (sigaction(signals[i], nullptr, &old_[i]) != 0 || old_[i].sa_handler != SIG_DFL)
            continue;  // ignored, or someone else's: left as it is
        struct sigaction sa {};
        sa.sa_handler = on_signal;
        sa.sa_mask = all;  // one reset, however many signals come at once
        handled_[i] = sigaction(signals[i], &sa, nullptr) == 0;
    }
}

ResetOnSignal::~ResetOnSignal() {
    for (std::size_t i = 0; i < std::size(signals); ++i)
        if (handled_[i]) sigaction(signals[i], &old_[i], nullptr);
    reset_fd = -1;
}

}  // namespace con
