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
#include "console/terminal/device_parts.h"
#include "console/terminal/title.h"

namespace con {

namespace tty {

sigset_t held_signals() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : async_signals) sigaddset(&s, sig);
    return s;
}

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

}  // namespace tty

using namespace tty;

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

void TerminalDevice::title(std::string_view set) {
    SignalHold hold(held_signals());
    if (!started_ || handed_back_) return;
    if (set.empty()) {
        if (!title_on_) return;
        title_on_ = false;
        queue(title_pop);
    } else {
        if (!title_on_) queue(title_push);
        title_.assign(set);
        title_on_ = true;
        queue(set);
    }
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

}  // namespace con
