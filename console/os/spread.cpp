#include "console/os/spread.h"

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
#include <memory>

#include "console/os/io.h"

namespace con {

namespace {

using Clock = std::chrono::steady_clock;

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

// Starts a worker on `w`: true in the program, with the worker's end of a
// socket in w.fd; in the new worker too, with `worker_fd` set to its end.
using Worker = SpreadWorker;

bool start(Worker& w, const std::vector<Worker>& others, int& worker_fd) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        for (const Worker& o : others)
            if (o.fd >= 0) ::close(o.fd);
        worker_fd = fds[1];
        return true;
    }
    ::close(fds[1]);
    w.pid = pid;
    w.fd = fds[0];
    w.item.reset();
    return true;
}

void stop(Worker& w) {
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
    if (w.pid > 0)
        while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    w.pid = -1;
}

}  // namespace

// "[#######.....]  37/200  12.3 a second  0:05 left", drawn over itself.
class SpreadProgress {
public:
    explicit SpreadProgress(std::size_t all) : all_(all), shown_(::isatty(STDERR_FILENO) == 1) {}
    void done(std::size_t n) {
        if (!shown_) return;
        const auto now = Clock::now();
        if (n < all_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - began_).count();
        const double rate = seconds > 0 ? static_cast<double>(n) / seconds : 0;
        constexpr std::size_t width = 30;
        const std::size_t filled = all_ ? n * width / all_ : width;
        std::string bar =
            "\r[" + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
        char tail[96];
        if (rate > 0) {
            const auto left = static_cast<long>(static_cast<double>(all_ - n) / rate + 0.5);
            std::snprintf(tail, sizeof tail, "%zu/%zu  %.1f a second  %ld:%02ld left\x1b[K", n,
                          all_, rate, left / 60, left % 60);
        } else {
            std::snprintf(tail, sizeof tail, "%zu/%zu\x1b[K", n, all_);
        }
        write_all(STDERR_FILENO, bar + tail);
    }
    ~SpreadProgress() {
        // The bar goes: what stays on standard error is the messages.
        if (shown_) write_all(STDERR_FILENO, std::string("\r\x1b[K"));
    }

private:
    std::size_t all_;
    bool shown_;
    Clock::time_point began_ = Clock::now(), last_{};
};

unsigned usable_cores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

Spread::Spread(unsigned jobs, std::size_t count)
    : jobs_(std::max(jobs, 1u)), count_(count), results_(count) {}

Spread::~Spread() {
    for (Worker& w : workers_) stop(w);
}

std::optional<std::size_t> Spread::next() {
    if (worker_fd_ >= 0) {
        uint64_t item = 0;
        // The program closed its end: no more work.
        if (!read_exact(worker_fd_, &item, sizeof item)) ::_exit(0);
        current_ = static_cast<std::size_t>(item);
        return current_;
    }
    if (here_) {
        // No worker could be started: the items one after another, here.
        if (current_) progress_->done(++finished_);
        if (next_ >= count_) return std::nullopt;
        return current_ = next_++;
    }
    if (started_) return std::nullopt;
    started_ = true;
    if (count_ == 0) return std::nullopt;
    progress_ = std::make_unique<SpreadProgress>(count_);
    workers_.resize(std::min<std::size_t>(jobs_, count_));
    for (Worker& w : workers_) {
        if (!give(w)) break;
        if (worker_fd_ >= 0) return next();  // this is a new worker
    }
    if (std::none_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.fd >= 0; })) {
        here_ = true;
        return next();
    }
    collect();
    if (worker_fd_ >= 0) return next();  // a worker started in place of one that died
    progress_.reset();
    return std::nullopt;
}

void Spread::put(std::string result) {
    if (worker_fd_ >= 0) {
        const uint64_t head[2] = {current_.value_or(0), result.size()};
        if (!send_all(worker_fd_, head, sizeof head) ||
            !send_all(worker_fd_, result.data(), result.size()))
            ::_exit(1);
        return;
    }
    if (current_) results_[*current_] = std::move(result);
}

// Hands `w` the next item, starting it first where it has no process; false
// when no process can be had.
bool Spread::give(Worker& w) {
    while (next_ < count_) {
        const uint64_t item = next_;
        if (w.fd < 0) {
            if (!start(w, workers_, worker_fd_)) return false;
            if (worker_fd_ >= 0) return true;
        }
        if (send_all(w.fd, &item, sizeof item)) {
            w.item = next_++;
            return true;
        }
        stop(w);  // dead before it took the item: another takes it
    }
    stop(w);
    return true;
}

void Spread::collect() {
    for (;;) {
        std::vector<pollfd> fds;
        for (const Worker& w : workers_)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        if (fds.empty()) return;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (Worker& w : workers_) {
            if (w.fd < 0) continue;
            const auto it =
                std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == w.fd; });
            if (it == fds.end() || it->revents == 0) continue;
            uint64_t head[2];
            std::string result;
            bool ok = read_exact(w.fd, head, sizeof head) && w.item && head[0] == *w.item;
            if (ok) {
                result.resize(head[1]);
                ok = read_exact(w.fd, result.data(), result.size());
            }
            if (w.item) progress_->done(++finished_);
            if (ok) {
                results_[*w.item] = std::move(result);
            } else {
                // It ended on this item: the item has no result, and a new
                // worker takes the rest of its share.
                stop(w);
            }
            w.item.reset();
            give(w);
            if (worker_fd_ >= 0) return;  // this is the new worker
        }
    }
}

}  // namespace con
