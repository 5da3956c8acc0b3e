// The signals that hand the terminal back: the handlers installed at the
// start and removed at the end, and the way out of raw mode and the
// alternate screen and back in (a suspension, a signal that ends the
// program), all safe inside a signal handler.
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/terminal/device.h"
#include "console/terminal/device_parts.h"
#include "console/terminal/kitty.h"
#include "console/terminal/title.h"

namespace con {

using namespace tty;

namespace {

// Signals whose default action ends the program: each hands the terminal back
// first, then takes that action.
constexpr int exit_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
                                SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,
                                SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS};
// Stack for the crash handlers, so that even a stack overflow restores.
constexpr std::size_t signal_stack_size = 64 * 1024;

}  // namespace

std::atomic<TerminalDevice*> TerminalDevice::active{nullptr};

void TerminalDevice::install_handlers() {
    signal_stack_ = std::make_unique<char[]>(signal_stack_size);
    stack_t ss{};
    ss.ss_sp = signal_stack_.get();
    ss.ss_size = signal_stack_size;
    sigaltstack(&ss, nullptr);

    auto install = [&](int sig, void (*handler)(int), int flags, const sigset_t& mask) {
        sigaction(sig, nullptr, &old_[sig]);
        if (old_[sig].sa_handler == SIG_IGN) return;  // ignored by who started us: stays so
        struct sigaction sa {};
        sa.sa_handler = handler;
        sa.sa_mask = mask;
        sa.sa_flags = flags;
        sigaction(sig, &sa, nullptr);
        handled_[sig] = true;
    };
    const sigset_t held = held_signals();
    sigset_t all = held;
    for (int s : exit_signals) sigaddset(&all, s);
    for (int s : exit_signals) install(s, on_exit_signal, SA_ONSTACK, all);
    install(SIGTSTP, on_stop, SA_RESTART, held);
    sigset_t none;
    sigemptyset(&none);
    install(SIGCONT, on_continue, SA_RESTART, none);
    install(SIGWINCH, on_resize, SA_RESTART, none);
}

void TerminalDevice::remove_handlers() {
    for (int s = 1; s < 65; ++s)
        if (handled_[s]) {
            sigaction(s, &old_[s], nullptr);
            handled_[s] = false;
        }
    active = nullptr;
    if (signal_stack_) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        signal_stack_.reset();
    }
}

void TerminalDevice::enter() {
    set_modes(fd_, raw_);
    const char* seq = alt_screen_ ? "\x1b[?1049h\x1b[?7l\x1b[?25l" : "\x1b[?7l\x1b[?25l";
    write_until(fd_, seq, std::strlen(seq), Clock::now() + signal_wait);
    // Back from a suspension with a picture shown: its title again.
    if (title_on_) {
        write_until(fd_, title_push.data(), title_push.size(), Clock::now() + signal_wait);
        write_until(fd_, title_.data(), title_.size(), Clock::now() + signal_wait);
    }
}

void TerminalDevice::leave() {
    scratch_.clear();
    // A kitty image is no character: clearing would not take it away.
    if (caps_.graphics == TermGraphics::kitty) scratch_ += kitty_image_delete;
    scratch_ += "\x1b[0m\x1b[r";
    if (caps_.sync) scratch_ += "\x1b[?2026l";
    scratch_ += "\x1b[?7h\x1b[?25h";
    if (title_on_) scratch_ += title_pop;
    // Without an alternate screen the page stands on the one screen there is:
    // clear it, and the page printed afresh stands at its top.
    scratch_ += alt_screen_ ? "\x1b[?1049l" : "\x1b[H\x1b[2J";
}

void TerminalDevice::on_exit_signal(int sig) {
    TerminalDevice* d = active.load();
    if (d) {
        d->hand_back(true);
        sigaction(sig, &d->old_[sig], nullptr);
    } else {
        signal(sig, SIG_DFL);
    }
    // Taken with the old action once this handler returns and unblocks it; a
    // fault taken again when the faulting instruction runs again.
    raise(sig);
}

void TerminalDevice::on_stop(int) {
    const int saved_errno = errno;
    TerminalDevice* d = active.load();
    const bool ours = d && !d->handed_back_;
    if (ours) {
        d->leave();
        write_until(d->fd_, d->scratch_.data(), d->scratch_.size(), Clock::now() + signal_wait);
        set_modes(d->fd_, d->saved_);
    }
    struct sigaction dfl {
    }, mine{};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    if (d) d->suspended_ = true;
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until continued
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    if (d) d->suspended_ = false;
    if (ours && !d->handed_back_) {
        d->enter();
        d->flag(resumed);
    }
    errno = saved_errno;
}

void TerminalDevice::on_continue(int) {
    const int saved_errno = errno;
    // Stopped without being told (SIGSTOP): the screen may have been written
    // over meanwhile. After SIGTSTP the stop handler restores the rest.
    if (TerminalDevice* d = active.load(); d && !d->handed_back_) {
        if (!d->suspended_) set_modes(d->fd_, d->raw_);
        d->flag(resumed);
    }
    errno = saved_errno;
}

void TerminalDevice::on_resize(int) {
    const int saved_errno = errno;
    if (TerminalDevice* d = active.load()) d->flag(resized);
    errno = saved_errno;
}

}  // namespace con
