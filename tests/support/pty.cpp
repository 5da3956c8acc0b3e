/*
 * Starts a program on a fresh pseudo-terminal and lets the test act as its terminal. The
 * constructor opens both sides, sizes the window, records the slave's modes and forks the child
 * onto the slave as its controlling terminal. The test keeps its own non-blocking slave
 * descriptor, so modes_now can read the terminal's modes at any time and fill_output can stuff the
 * output queue. read_until gathers the master's output into seen_, type writes keystrokes to the
 * master, and wait reaps the child; the destructor kills and reaps a child still running before
 * closing both descriptors.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace vtest {

PtyRun::PtyRun(const std::string& program, const std::filesystem::path& cwd,
               const std::map<std::string, std::string>& env) {
    // O_NOCTTY keeps the master from becoming the test's own controlling terminal; grantpt and
    // unlockpt must both succeed before the slave can be opened by its path.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slave_path = ptsname(master_);
    // O_NONBLOCK on the test's own slave descriptor lets fill_output stop at EAGAIN once the queue
    // is full instead of hanging.
    slave_ = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (slave_ < 0) throw std::runtime_error("cannot open " + slave_path);
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    ioctl(master_, TIOCSWINSZ, &ws);
    // Taken before the fork, so before_ holds the pty's default modes before the program could
    // change them.
    tcgetattr(slave_, &before_);
    // A non-blocking master: read_until polls first, and a read that finds nothing gives EAGAIN
    // and goes round again rather than blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    const std::filesystem::path out = cwd / "pty.stdout", err = cwd / "pty.stderr";
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        // As a terminal emulator starts its program (see pty_terminal.cpp).
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        // Opened by a session leader without O_NOCTTY: the controlling terminal.
        int tty = ::open(slave_path.c_str(), O_RDWR);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit status 126 tells the test the child could not set itself up; 127 below, that the
        // exec failed.
        if (tty < 0 || o < 0 || e < 0 || chdir(cwd.c_str()) != 0) _exit(126);
        // Only standard input is the terminal; output and error go to files, so the bytes read
        // from the master are those the program writes to the terminal itself.
        dup2(tty, 0);
        dup2(o, 1);
        dup2(e, 2);
        // Fixed settings come first and the caller's env after, so env can override VORK_DISPLAY
        // or TERM, or set VORK_KEYS and VORK_SNAPSHOTS again after they are dropped.
        setenv("VORK_DISPLAY", "terminal", 1);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("VORK_KEYS");
        unsetenv("VORK_SNAPSHOTS");
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

PtyRun::~PtyRun() {
    // wait with a zero timeout reaps a program that has already ended, setting pid_ to -1; only
    // one still running gets SIGKILL and a blocking waitpid, so no zombie is left.
    if (pid_ > 0 && wait(std::chrono::milliseconds(0)) < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    ::close(slave_);
    ::close(master_);
}

termios PtyRun::modes_now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

// seen_ keeps everything read across calls, so text that arrived earlier, or that came split
// across reads, is found without another read.
bool PtyRun::read_until(const std::string& text, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (seen_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd in{master_, POLLIN, 0};
        // A poll timeout or interruption goes round again, and the deadline check above ends the
        // wait.
        if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) seen_.append(buf, static_cast<std::size_t>(n));
        // End of file or a read error other than EAGAIN or EINTR ends the wait with false, even if
        // the deadline is still far off.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    }
    return true;
}

void PtyRun::fill_output() {
    // Writes 4096-byte blocks to the slave until the non-blocking write reports EAGAIN or writes
    // nothing; nothing reads the master meanwhile, so the queue stays full.
    const std::string block(4096, 'x');
    for (;;) {
        const ssize_t n = ::write(slave_, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EAGAIN: full
    }
}

void PtyRun::type(const std::string& bytes) {
    // A short write counts as a failure rather than being retried; the master is non-blocking, so
    // a full input queue gives an error at once.
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot type");
}

int PtyRun::wait(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG is polled every 5 ms until the deadline; with a zero timeout it checks once.
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            // Example: exit(3) gives 3, and death by SIGKILL (9) gives 137. pid_ becomes -1 so
            // that the destructor does not kill a process already reaped.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (r < 0 || std::chrono::steady_clock::now() >= until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace vtest
