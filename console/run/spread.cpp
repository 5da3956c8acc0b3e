/*
 * Forks worker processes, each joined to the parent by a Unix stream socket pair, and hands them
 * item numbers one at a time. Each worker answers with the item number, a length and the bytes,
 * and the parent stores the bytes at that item's index. The parent polls the live sockets, reads
 * each ready answer, counts it on the progress bar and gives that worker the next item. A worker
 * that fails to take an item, or answers badly, is reaped, and a fresh one is started for what
 * remains. If no worker can be started at all, the items run in this process in order.
 */
#include "console/run/spread.h"

#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/os/io.h"

namespace con {

namespace {

using Clock = std::chrono::steady_clock;

// Fails on end of file or on any error but EINTR, so a worker that closed mid-message reads as a
// failure, not as a short result.
bool read_exact(int fd, void* p, std::size_t n) {
    auto* b = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t got = ::read(fd, b, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        b += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool send_all(int fd, const void* p, std::size_t n) {
    const auto* b = static_cast<const char*>(p);
    while (n > 0) {
        // MSG_NOSIGNAL: a worker that died is an error here, not SIGPIPE.
        const ssize_t sent = ::send(fd, b, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        b += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

// A worker's life: an item's number in, its result out (number, length,
// bytes), until the program closes its end.
[[noreturn]] void serve(int fd, const std::function<std::string(std::size_t)>& work) {
    uint64_t item = 0;
    while (read_exact(fd, &item, sizeof item)) {
        std::string result;
        try {
            result = work(static_cast<std::size_t>(item));
        } catch (...) {
            ::_exit(1);
        }
        // The item number is echoed back so the parent can check that the answer belongs to the
        // item it sent.
        const uint64_t head[2] = {item, result.size()};
        if (!send_all(fd, head, sizeof head) || !send_all(fd, result.data(), result.size()))
            ::_exit(1);
    }
    ::_exit(0);
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::optional<std::size_t> item;  // the one it is on
};

bool start(Worker& w, const std::function<std::string(std::size_t)>& work,
           const std::vector<Worker>& others) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    // Flushed before the fork so that buffered output is not written a second time by the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The child drops the parent's ends to the other workers; if it kept them, closing one in
        // the parent would give that worker no end of file, and stop's waitpid would wait for
        // good.
        for (const Worker& o : others)
            if (o.fd >= 0) ::close(o.fd);
        serve(fds[1], work);
    }
    ::close(fds[1]);
    w.pid = pid;
    w.fd = fds[0];
    w.item.reset();
    return true;
}

// Closing the socket first makes the worker's read see end of file and _exit, so the waitpid that
// follows returns.
void stop(Worker& w) {
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
    if (w.pid > 0)
        while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    w.pid = -1;
}

// "[#######.....]  37/200  12.3 a second  0:05 left", drawn over itself.
class Progress {
public:
    explicit Progress(std::size_t all) : all_(all), shown_(::isatty(STDERR_FILENO) == 1) {}
    void done(std::size_t n) {
        if (!shown_) return;
        const auto now = Clock::now();
        // Redraws at most every 100 ms, but the final count is always drawn.
        if (n < all_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - began_).count();
        const double rate = seconds > 0 ? static_cast<double>(n) / seconds : 0;
        constexpr std::size_t width = 30;
        // For example, 37 of 200 gives 37*30/200 = 5 '#' and 25 '.'.
        const std::size_t filled = all_ ? n * width / all_ : width;
        std::string bar = "\r[" + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
        char tail[96];
        if (rate > 0) {
            // For example, 163 items left at 12.3 a second is 13.25 + 0.5, truncated to 13, shown
            // as "0:13 left".
            const auto left = static_cast<long>(static_cast<double>(all_ - n) / rate + 0.5);
            std::snprintf(tail, sizeof tail, "%zu/%zu  %.1f a second  %ld:%02ld left\x1b[K", n,
                          all_, rate, left / 60, left % 60);
        } else {
            std::snprintf(tail, sizeof tail, "%zu/%zu\x1b[K", n, all_);
        }
        write_all(STDERR_FILENO, bar + tail);
    }
    ~Progress() {
        // The bar goes: what stays on standard error is the messages.
        if (shown_) write_all(STDERR_FILENO, std::string("\r\x1b[K"));
    }

private:
    std::size_t all_;
    bool shown_;
    // last_ starts at the clock's epoch, so the first call always draws.
    Clock::time_point began_ = Clock::now(), last_{};
};

}  // namespace

unsigned usable_cores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

std::vector<std::optional<std::string>> spread_work(
    unsigned jobs, std::size_t count, const std::function<std::string(std::size_t)>& work) {
    std::vector<std::optional<std::string>> results(count);
    if (count == 0) return results;
    Progress progress(count);
    // jobs is clamped to at least 1 and at most count; for example, 8 jobs for 3 items start 3
    // workers.
    std::vector<Worker> workers(std::min<std::size_t>(std::max(jobs, 1u), count));
    std::size_t next = 0, finished = 0;
    // Returns false only when a worker cannot be started. Once the items run out, it stops the
    // worker and returns true.
    auto give = [&](Worker& w) {
        while (next < count) {
            const uint64_t item = next;
            if (w.fd < 0 && !start(w, work, workers)) return false;
            if (send_all(w.fd, &item, sizeof item)) {
                w.item = next++;
                return true;
            }
            stop(w);  // dead before it took the item: another takes it
        }
        stop(w);
        return true;
    };
    for (Worker& w : workers)
        if (!give(w)) break;
    if (std::none_of(workers.begin(), workers.end(), [](const Worker& w) { return w.fd >= 0; }))
        // No process to be had: the work is done here, one item at a time.
        for (; next < count; ++next, progress.done(++finished)) results[next] = work(next);

    for (;;) {
        std::vector<pollfd> fds;
        for (const Worker& w : workers)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        if (fds.empty()) break;
        // Any error but EINTR ends the loop, and unanswered items stay empty.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (Worker& w : workers) {
            if (w.fd < 0) continue;
            // fds is rebuilt each round and skips dead workers, so each worker's entry is found by
            // its descriptor.
            const auto it = std::find_if(fds.begin(), fds.end(),
                                         [&](const pollfd& p) { return p.fd == w.fd; });
            if (it == fds.end() || it->revents == 0) continue;
            uint64_t head[2];
            std::string result;
            // A header whose number differs from the item sent counts as a failed answer.
            bool ok = read_exact(w.fd, head, sizeof head) && w.item && head[0] == *w.item;
            if (ok) {
                result.resize(head[1]);
                ok = read_exact(w.fd, result.data(), result.size());
            }
            // A failed item is counted too, so the bar still reaches the total.
            if (w.item) progress.done(++finished);
            if (ok) {
                results[*w.item] = std::move(result);
            } else {
                // It ended on this item: the item has no result, and a new
                // worker takes the rest of its share.
                stop(w);
            }
            w.item.reset();
            // After stop, give starts a new process for the rest of the items; if that fails, this
            // worker stays idle.
            give(w);
        }
    }
    for (Worker& w : workers) stop(w);
    return results;
}

}  // namespace con
