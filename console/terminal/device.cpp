#include "console/terminal/device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/os/signalhold.h"
#include "console/terminal/kitty.h"

namespace con {

namespace {

// Signals whose default action ends the program: each hands the terminal back
// first, then takes that action.
constexpr int exit_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
                                SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,
                                SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS};
// Signals that may come at any moment; held off while bytes go out.
constexpr int async_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGTSTP, SIGCONT, SIGWINCH};

// Built when asked for: the display may start during static initialisation,
// before a namespace-scope set would be.
sigset_t held_signals() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : async_signals) sigaddset(&s, sig);
    return s;
}

using Clock = TerminalDevice::Clock;

// A terminal that takes no byte for this long has stopped reading.
constexpr auto stall_limit = std::chrono::seconds(1);
// How long a way out that a signal started, or a return from a suspension,
// waits for a terminal that takes no more bytes.
constexpr auto signal_wait = std::chrono::milliseconds(200);

// Writes the bytes whole unless the terminal takes none for stall_limit or
// `until` passes (the terminal is non-blocking); false then, or when it is
// gone. Async-signal-safe.
bool write_until(int fd, const char* p, std::size_t n, Clock::time_point until) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k > 0) {
            p += k;
            n -= static_cast<std::size_t>(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k == 0 || errno != EAGAIN) return false;  // the terminal is gone
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            std::min<Clock::duration>(until - Clock::now(), stall_limit));
        if (left.count() <= 0) return false;
        pollfd out{fd, POLLOUT, 0};
        if (::poll(&out, 1, static_cast<int>(left.count())) == 0) return false;
    }
    return true;
}

void set_modes(int fd, const termios& t) {
    while (tcsetattr(fd, TCSANOW, &t) < 0 && errno == EINTR) {
    }
}

// Stack for the crash handlers, so that even a stack overflow restores.
constexpr std::size_t signal_stack_size = 64 * 1024;

}  // namespace

std::atomic<TerminalDevice*> TerminalDevice::active{nullptr};

std::unique_ptr<TerminalDevice> TerminalDevice::open() {
    // Non-blocking, so that no write holds the program while the terminal is
    // behind (this open of /dev/tty is the program's own: standard input and
    // output keep their modes).
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    termios t;
    int p[2];
    if (!isatty(fd) || tcgetattr(fd, &t) < 0 || pipe2(p, O_NONBLOCK | O_CLOEXEC) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TerminalDevice>(new TerminalDevice(fd, p[0], p[1]));
}

TerminalDevice::TerminalDevice(int fd, int wake_read, int wake_write)
    : fd_(fd), wake_{wake_read, wake_write} {}

TerminalDevice::~TerminalDevice() {
    if (started_) {
        SignalHold hold(held_signals());
        hand_back(false);
        remove_handlers();
    }
    ::close(fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void TerminalDevice::start(const TermCaps& caps, bool alt_screen, std::string_view hello) {
    SignalHold hold(held_signals());
    caps_ = caps;
    alt_screen_ = alt_screen;
    scratch_.reserve(printback_max_bytes + 256);
    tcgetattr(fd_, &saved_);
    raw_ = saved_;
    // Keys byte by byte, no echo, no output processing; Ctrl-C and Ctrl-Z keep
    // their signals, as Ctrl-Break and a shell's job control expect.
    raw_.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw_.c_oflag &= ~OPOST;
    raw_.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
    raw_.c_cflag = (raw_.c_cflag & ~(CSIZE | PARENB)) | CS8;
    raw_.c_cc[VMIN] = 0;
    raw_.c_cc[VTIME] = 0;
    active = this;
    install_handlers();
    started_ = true;
    enter();
    out_.assign(hello);
    put_waiting();
}

void TerminalDevice::set_caps(const TermCaps& caps) {
    SignalHold hold(held_signals());
    caps_ = caps;
}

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
}

void TerminalDevice::leave() {
    scratch_.clear();
    // A kitty image is no character: clearing would not take it away.
    if (caps_.graphics == TermGraphics::kitty) scratch_ += kitty_image_delete;
    scratch_ += "\x1b[0m\x1b[r";
    if (caps_.sync) scratch_ += "\x1b[?2026l";
    scratch_ += "\x1b[?7h\x1b[?25h";
    // Without an alternate screen the page stands on the one screen there is:
    // clear it, and the page printed afresh stands at its top.
    scratch_ += alt_screen_ ? "\x1b[?1049l" : "\x1b[H\x1b[2J";
}

void TerminalDevice::hand_back(bool print_page) {
    hand_back(print_page, Clock::now() + signal_wait);
}

void TerminalDevice::hand_back(bool print_page, Clock::time_point until) {
    if (!started_ || handed_back_.exchange(true)) return;
    // A frame cut off (a signal while the terminal was behind) may have left
    // a sequence or a string open: cancelled, and any string ended, first.
    constexpr char cancel[] = "\x18\x1b\\";
    if (partial_) write_until(fd_, cancel, sizeof cancel - 1, until);
    leave();
    if (print_page && page_valid_) encode_printback(page_.data(), caps_, scratch_, page_look_);
    scratch_ += "\x1b[0m";
    write_until(fd_, scratch_.data(), scratch_.size(), until);
    set_modes(fd_, saved_);
}

void TerminalDevice::flag(unsigned event) {
    events_.fetch_or(event);
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);  // a full pipe wakes all the same
}

unsigned TerminalDevice::take_events() {
    char buf[64];
    while (::read(wake_[0], buf, sizeof buf) > 0) {
    }
    return events_.exchange(0);
}

TerminalDevice::Size TerminalDevice::size() const {
    winsize ws{};
    if (ioctl(fd_, TIOCGWINSZ, &ws) < 0) return {};
    Size s{ws.ws_col, ws.ws_row};
    // The text area in pixels, where the terminal tells it.
    if (ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel >= ws.ws_col && ws.ws_ypixel >= ws.ws_row) {
        s.cell_width = ws.ws_xpixel / ws.ws_col;
        s.cell_height = ws.ws_ypixel / ws.ws_row;
    }
    return s;
}

void TerminalDevice::show(const uint8_t* page, std::string_view bytes, const PageColours& look) {
    SignalHold hold(held_signals());
    page_valid_ = page != nullptr;
    if (page) std::memcpy(page_.data(), page, page_.size());
    page_look_ = look;
    queue(bytes);
    put_waiting();
}

void TerminalDevice::write(std::string_view bytes) {
    SignalHold hold(held_signals());
    queue(bytes);
    put_waiting();
}

void TerminalDevice::flush() {
    SignalHold hold(held_signals());
    put_waiting();
}

void TerminalDevice::discard() {
    SignalHold hold(held_signals());
    out_.clear();
    out_sent_ = 0;
    partial_ = false;
}

void TerminalDevice::queue(std::string_view bytes) {
    out_.erase(0, out_sent_);
    out_sent_ = 0;
    out_.append(bytes);
}

void TerminalDevice::put_waiting() {
    while (out_sent_ < out_.size() && !handed_back_) {
        const ssize_t k = ::write(fd_, out_.data() + out_sent_, out_.size() - out_sent_);
        if (k > 0) {
            out_sent_ += static_cast<std::size_t>(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno == EAGAIN) break;  // the terminal is behind: the rest waits
        out_sent_ = out_.size();              // the terminal is gone: nothing more to show
    }
    if (out_sent_ == out_.size() || handed_back_) {
        out_.clear();
        out_sent_ = 0;
    }
    partial_ = out_sent_ > 0;
}

void TerminalDevice::finish(const uint8_t* page, Clock::time_point until, const PageColours& look) {
    SignalHold hold(held_signals());
    page_valid_ = page != nullptr;
    if (page) std::memcpy(page_.data(), page, page_.size());
    page_look_ = look;
    // What waits goes first, whole: the page printed after a frame cut off
    // would be garbled by it.
    if (!handed_back_ && waiting() > 0) write_until(fd_, out_.data() + out_sent_, waiting(), until);
    out_.clear();
    out_sent_ = 0;
    partial_ = false;
    hand_back(true, until);
    remove_handlers();
}

// --- signal handlers ------------------------------------------------------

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
