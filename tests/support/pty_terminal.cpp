/*
 * Runs a program on a pseudo-terminal and stands in for its terminal. A reader thread pulls the
 * program's output, optionally throttled, feeds it to an Emulator and sends the emulator's answers
 * back, optionally late or split in two. mutex_ guards the emulator and received_ for look, row,
 * wait_for and received. link_mutex_ orders everything written back, so typed keys never overtake
 * a pending answer. wait_end reaps the child and then waits for the reader to drain the master,
 * and the destructor kills an unreaped child before stopping and joining the reader.
 */
#include "support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "console/pc/cp437.h"
#include "support/run.h"

// environ is read in the parent to build the child's envp before forkpty, because execve is given
// an explicit environment.
extern char** environ;

namespace vtest {

namespace {

// Settings of the test's own terminal that would steer the program's choices.
bool inherited(std::string_view entry) {
    // Prefixes are matched against the whole entry, so "VORK_" drops every VORK_ variable while
    // "TERM=" keeps TERMINFO; TERM is set afresh by the constructor.
    for (std::string_view drop : {"VORK_", "TMUX=", "STY=", "VTE_VERSION=", "TERM=", "COLORTERM=",
                                  "TERM_PROGRAM=", "KITTY_WINDOW_ID="})
        if (entry.starts_with(drop)) return false;
    return true;
}

// Empty cells (glyph 0) count as spaces and trailing spaces are then cut; an all-blank row gives
// "" because find_last_not_of returns npos and npos + 1 wraps to 0.
std::string row_of(const Emulator& e, int row, int cols) {
    std::string s;
    for (int c = 0; c < cols; ++c) {
        const char32_t g = e.at(row, c).glyph;
        con::utf8_append(s, g == 0 ? U' ' : g);
    }
    return s.erase(s.find_last_not_of(' ') + 1);
}

// Retries EINTR and EAGAIN after a millisecond, since master_ is non-blocking; any other error, or
// a write of zero bytes, drops the rest.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            ::usleep(1000);
            continue;
        }
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

PtyTerminal::PtyTerminal(const PtyOptions& o)
    : cols_(o.cols), emulator_(o.rows, o.cols, o.ambiguous_wide) {
    // Example: with o.env {TERM: "vt100"}, the loop's prefix match erases the default
    // TERM=xterm-256color and appends TERM=vt100, so each name appears once.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (inherited(*e)) env.emplace_back(*e);
    env.emplace_back("TERM=xterm-256color");
    for (const auto& [k, v] : o.env) {
        std::erase_if(env,
                      [prefix = k + "="](const std::string& e) { return e.starts_with(prefix); });
        env.push_back(k + "=" + v);
    }
    // argv and envp point into o.program, o.args and env, all of which outlive the execve in the
    // child.
    std::vector<char*> envp, argv{const_cast<char*>(o.program.c_str())};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : o.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(o.rows);
    size.ws_col = static_cast<unsigned short>(o.cols);
    // forkpty makes the slave the child's controlling terminal and its standard input, output and
    // error, and sets the window size, so the program's standard output reaches the emulator too.
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty: " + std::string(std::strerror(errno)));
    if (pid_ == 0) {
        // As a terminal emulator starts its program: a test run from a shell
        // in the background, which ignores these, must not pass that on.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        // 126 means an unusable working directory and 127 a failed exec, matching the other
        // runners.
        if (::chdir(o.cwd.c_str()) != 0) _exit(126);
        ::execve(o.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Non-blocking, so that a paste the program stops taking cannot hold the test.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The reader starts last, once master_ and pid_ are set; answers_from becomes an absolute time
    // counted from construction.
    reader_ = std::thread([this, rate = o.bytes_per_second, from = Clock::now() + o.answers_from,
                           split = o.answers_split] { read_loop(rate, from, split); });
}

PtyTerminal::~PtyTerminal() {
    // end_ is set only once wait_end has reaped the child, so an unreaped child is killed and
    // reaped here; stop_ then ends the reader within a tick, since each of its polls waits at most
    // until the tick's end.
    if (!end_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    stop_ = true;
    reader_.join();
    ::close(master_);
}

// A slow reader takes at most its share of bytes each tick, and a quiet
// moment earns it nothing ahead: a link carries so much a second, whenever.
void PtyTerminal::read_loop(std::size_t bytes_per_second, Clock::time_point answers_from,
                            std::chrono::milliseconds answers_split) {
    constexpr auto tick = std::chrono::milliseconds(20);
    // Example: 9600 bytes a second gives a share of 192 bytes per 20 ms tick (50 ticks a second);
    // 0 gives 1 MiB a tick, in effect unthrottled.
    const std::size_t share =
        bytes_per_second ? std::max<std::size_t>(1, bytes_per_second / 50) : std::size_t{1} << 20;
    char buf[4096];
    std::string answers;                       // not yet on their way back
    std::optional<Clock::time_point> rest_at;  // split: the ESC has gone, the rest goes then
    // Sends what is due; link_mutex_ held.
    auto answer = [&] {
        const auto now = Clock::now();
        // Nothing goes back before answers_from, nor before the rest of a split answer is due.
        if (answers.empty() || now < answers_from || (rest_at && now < *rest_at)) return;
        // Example with answers_split 30 ms: a batch "\e[?1;2c" first sends only the ESC and
        // records the time, and the rest goes on the first call at least 30 ms later, from a
        // tick's start or after a read.
        if (answers_split.count() > 0 && !rest_at) {
            write_all(master_, answers.substr(0, 1));
            answers.erase(0, 1);
            esc_sent_ = Clock::now();
            rest_at = *esc_sent_ + answers_split;
            return;
        }
        // Keys typed meanwhile follow the answer, as on a link.
        answers += typed_;
        typed_.clear();
        // Clearing splitting_ lets type write straight to the master again.
        splitting_ = false;
        write_all(master_, answers);
        answers.clear();
        // Measures how long the ESC stood alone, from its write to just after the rest was
        // written.
        if (esc_sent_) longest_split_ = std::max(longest_split_, Clock::now() - *esc_sent_);
        esc_sent_.reset();
        rest_at.reset();
    };
    while (!stop_) {
        const auto tick_end = Clock::now() + tick;
        {
            std::lock_guard link(link_mutex_);
            answer();
        }
        // A held terminal reads nothing this tick but still sends due answers above and sleeps the
        // tick out below.
        std::size_t left = held_ ? 0 : share;
        while (left > 0 && !stop_) {
            pollfd fd{master_, POLLIN, 0};
            // Polls only until the tick ends, so the loop comes back to stop_ and to due answers
            // at least every 20 ms.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(tick_end - Clock::now());
            if (::poll(&fd, 1, static_cast<int>(std::max<long long>(wait.count(), 0))) <= 0) break;
            // Reads no more than what is left of the share, so a throttled tick never takes more
            // than its share.
            const ssize_t n = ::read(master_, buf, std::min(left, sizeof buf));
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {  // the program's side is closed and everything read
                // drained_ lets wait_end return once the last bytes are in the emulator; the
                // notify wakes wait_for callers so they see the final screen.
                drained_ = true;
                fed_.notify_all();
                return;
            }
            left -= static_cast<std::size_t>(n);
            {
                // A key typed once the screen shows these bytes goes after
                // the answers they ask for.
                std::scoped_lock lock(link_mutex_, mutex_);
                const std::string bytes(buf, static_cast<std::size_t>(n));
                emulator_.feed(bytes);
                received_ += bytes;
                // take_answers collects the replies the emulator made to queries in these bytes,
                // so the answers keep the order of the queries.
                answers += emulator_.take_answers();
                // Set under link_mutex_ before answer() runs, so from now on a typed key waits in
                // typed_ behind the split answer.
                if (answers_split.count() > 0 && !answers.empty()) splitting_ = true;
                answer();
            }
            fed_.notify_all();
        }
        // Sampled each tick until the child is reaped; peak_rss_kb gives 0 whenever the status
        // file has no VmHWM line.
        if (!reaped_) peak_rss_kb_ = std::max(peak_rss_kb_.load(), peak_rss_kb());
        // An unthrottled reader goes straight into the next tick; a throttled or held one waits
        // the tick out, so a quiet tick earns no extra share.
        if (bytes_per_second || held_) std::this_thread::sleep_until(tick_end);
    }
}

// VmHWM in /proc/<pid>/status is in kB; strtol skips the spaces after the 6 characters of "VmHWM:"
// and stops at " kB". A missing file or line gives 0.
long PtyTerminal::peak_rss_kb() const {
    const std::string status = read_file("/proc/" + std::to_string(pid_) + "/status");
    const std::size_t at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::strtol(status.c_str() + at + 6, nullptr, 10);
}

void PtyTerminal::type(const std::string& bytes) {
    std::lock_guard lock(link_mutex_);
    // While a split answer is on its way, keys wait in typed_ and answer() sends them after its
    // rest; otherwise they are written at once, still under link_mutex_, so they cannot interleave
    // with an answer.
    if (splitting_)
        typed_ += bytes;
    else
        write_all(master_, bytes);
}

// Writes as fast as the program's input queue drains; on EAGAIN it polls for room in steps of at
// most 100 ms, and it gives false on a write error or when the deadline passes with bytes left.
bool PtyTerminal::paste(const std::string& bytes, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    std::string_view left = bytes;
    while (!left.empty()) {
        const ssize_t n = ::write(master_, left.data(), left.size());
        if (n > 0) {
            left.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (wait.count() <= 0) return false;
        pollfd fd{master_, POLLOUT, 0};
        ::poll(&fd, 1, static_cast<int>(std::min<long long>(wait.count(), 100)));
    }
    return true;
}

std::size_t PtyTerminal::unread() const {
    int n = 0;
    // FIONREAD on the master counts the bytes written by the program and not yet read; a failed
    // ioctl reports 0.
    return ::ioctl(master_, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

void PtyTerminal::look(const std::function<void(const Emulator&)>& look) const {
    std::lock_guard lock(mutex_);
    look(emulator_);
}

std::string PtyTerminal::row(int n) const {
    std::string s;
    // The row is copied under mutex_, so it comes from one screen even while the reader is
    // feeding.
    look([&](const Emulator& e) { s = row_of(e, n, cols_); });
    return s;
}

bool PtyTerminal::wait_for(const std::function<bool(const Emulator&)>& ok,
                           std::chrono::milliseconds timeout) const {
    // Looking only when the terminal has read more leaves the emulator to the
    // reading: a test that looked in a tight loop could keep it from the
    // reading on a loaded machine, for as long as its timeout.
    constexpr auto now_and_then = std::chrono::milliseconds(50);
    const auto until = Clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
        // ok runs under mutex_, so the reader cannot feed while it looks; it runs before the first
        // wait, so a screen that already matches returns at once.
        if (ok(emulator_)) return true;
        const auto now = Clock::now();
        if (now >= until) return false;
        // Releases the lock while waiting; it wakes on the reader's notify or after at most 50 ms,
        // and never later than the deadline.
        fed_.wait_until(lock, std::min(until, now + now_and_then));
    }
}

bool PtyTerminal::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) const {
    // Searches screen_text's 80x25 text, so text beyond column 80 or row 25 of a larger terminal
    // is never found.
    return wait_for(
        [&](const Emulator& e) { return screen_text(e).find(text) != std::string::npos; }, timeout);
}

std::string PtyTerminal::received() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller holds no lock while using it.
    return received_;
}

std::chrono::milliseconds PtyTerminal::longest_split() const {
    std::lock_guard lock(link_mutex_);
    // An ESC still alone counts for as long as it has been.
    const Clock::duration open = esc_sent_ ? Clock::now() - *esc_sent_ : Clock::duration{};
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(longest_split_, open));
}

std::optional<PtyTerminal::End> PtyTerminal::wait_end(std::chrono::milliseconds timeout) {
    // The result is kept, so a second call returns the same End without waiting.
    if (end_) return end_;
    const auto until = Clock::now() + timeout;
    int status = 0;
    rusage usage{};
    for (;;) {
        // Sampled before each check, so the value kept is the last one read before the reap.
        peak_rss_kb_ = std::max(peak_rss_kb_.load(), peak_rss_kb());
        // wait4 returns the child's resource usage with its status; only the minor fault count is
        // taken from it.
        const pid_t p = ::wait4(pid_, &status, WNOHANG, &usage);
        if (p == pid_) {
            reaped_ = true;
            break;
        }
        if (p < 0 || Clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    End end;
    // Example: a program killed by SIGSEGV (11) ends with 139.
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    end.peak_rss_kb = peak_rss_kb_;
    end.page_faults = usage.ru_minflt;
    // Set before the drain wait, so the destructor no longer kills, and a later call returns at
    // once.
    end_ = end;
    // Waits for the reader to reach end of file, so output written just before the exit is in the
    // emulator; if the deadline passes first, the End is returned anyway.
    while (!drained_ && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return end_;
}

std::string screen_text(const Emulator& e) {
    std::string s;
    // Always the top-left 80x25, whatever the terminal's size; each row has its trailing blanks
    // cut and ends with a newline.
    for (int r = 0; r < 25; ++r) s += row_of(e, r, 80) + "\n";
    return s;
}

}  // namespace vtest
