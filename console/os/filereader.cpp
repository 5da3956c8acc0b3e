#include "console/os/filereader.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>

namespace con {

using Clock = std::chrono::steady_clock;

struct FileReader::Shared {
    std::mutex m;
    std::condition_variable cv;
    enum class Job { none, read, seek, quit } job = Job::none;
    bool skip_holes = false;
    std::size_t most = block;
    int64_t offset = 0;
    int whence = SEEK_SET;
    Result result;
    bool abandoned = false;  // the program has given the file up
    int fd = -1;
    // Where the next read starts, kept here rather than in the open file:
    // a descriptor duplicated into copies of the program made by fork
    // shares one offset among them all. -2 until first asked, -1 for a
    // file that cannot seek (a pipe), read in turn.
    int64_t pos = -2;
    std::function<void()> before_read;
    std::unique_ptr<uint8_t[]> buf{new uint8_t[block]};
};

namespace {

FileReader::Result read_once(int fd, int64_t& pos, uint8_t* buf, bool skip_holes,
                             std::size_t most) {
    FileReader::Result r;
    if (skip_holes && pos >= 0) {
        const off_t data = lseek(fd, static_cast<off_t>(pos), SEEK_DATA);
        if (data > pos) {
            r.hole = static_cast<uint64_t>(data - pos);
        } else if (data < 0 && errno == ENXIO) {  // nothing but a hole up to the end
            const off_t end = lseek(fd, 0, SEEK_END);
            if (end > pos) r.hole = static_cast<uint64_t>(end - pos);
        }
        // Where the file system cannot tell, everything is read.
        pos += static_cast<int64_t>(r.hole);
        // The bytes after it come at the next read: the reader may stop at
        // the hole, reading nothing beyond it.
        if (r.hole > 0) return r;
    }
    ssize_t n;
    most = std::min(most, FileReader::block);
    do n = pos >= 0 ? ::pread(fd, buf, most, static_cast<off_t>(pos)) : ::read(fd, buf, most);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        r.error = errno;
    } else {
        r.got = static_cast<std::size_t>(n);
        if (pos >= 0) pos += n;
    }
    return r;
}

FileReader::Result seek_once(int fd, int64_t& pos, int64_t offset, int whence) {
    FileReader::Result r;
    int64_t at = -1;
    if (pos < 0 || whence == SEEK_END) {
        // The kernel's own offset: a pipe's error, or the end it knows.
        const off_t k = lseek(fd, static_cast<off_t>(offset), whence);
        if (k < 0)
            r.error = errno;
        else
            at = k;
    } else if (whence == SEEK_SET) {
        at = offset;
    } else {
        at = pos + offset;
    }
    if (r.error == 0 && at < 0) r.error = EINVAL;
    if (r.error == 0) r.at = pos = at;
    return r;
}

}  // namespace

FileReader::FileReader(int fd, std::chrono::milliseconds deadline,
                       std::function<void()> before_read)
    : shared_(std::make_shared<Shared>()), deadline_(deadline) {
    shared_->fd = fd;
    shared_->before_read = std::move(before_read);
    // The thread takes no signal: each goes to the program's thread, whose
    // handlers hand the terminal back.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
        thread_ = std::thread([s = shared_] {
            std::unique_lock lock(s->m);
            for (;;) {
                s->cv.wait(lock, [&] { return s->job != Shared::Job::none; });
                if (s->job == Shared::Job::quit) break;
                const bool seek = s->job == Shared::Job::seek;
                const bool skip = s->skip_holes;
                const std::size_t most = s->most;
                const int64_t offset = s->offset;
                const int whence = s->whence;
                lock.unlock();
                if (s->before_read) s->before_read();
                if (s->pos == -2) {
                    const off_t at = lseek(s->fd, 0, SEEK_CUR);
                    s->pos = at < 0 ? -1 : at;
                }
                const Result r = seek ? seek_once(s->fd, s->pos, offset, whence)
                                      : read_once(s->fd, s->pos, s->buf.get(), skip, most);
                lock.lock();
                s->result = r;
                s->job = Shared::Job::none;
                if (s->abandoned) break;
                s->cv.notify_all();
            }
            lock.unlock();
            ::close(s->fd);
        });
    } catch (...) {  // no thread to be had: the file is not opened
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        ::close(fd);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

FileReader::~FileReader() {
    {
        std::lock_guard lock(shared_->m);
        if (lost_) {
            // Still in its read: it closes the file when the read comes back.
            thread_.detach();
            return;
        }
        shared_->job = Shared::Job::quit;
    }
    shared_->cv.notify_all();
    thread_.join();
}

namespace {

FileReader::Result given_up() {
    FileReader::Result late;
    late.late = true;
    return late;
}

}  // namespace

// A job for the reading thread and its arguments (a read's or a seek's).
struct FileReader::Request {
    Shared::Job job;
    bool skip_holes;
    std::size_t most;
    int64_t offset;
    int whence;
};

FileReader::Result FileReader::read(bool skip_holes, std::size_t most) {
    return ask({Shared::Job::read, skip_holes, most, 0, SEEK_SET});
}

FileReader::Result FileReader::seek(int64_t offset, int whence) {
    return ask({Shared::Job::seek, false, block, offset, whence});
}

FileReader::Result FileReader::ask(const Request& r) {
    if (lost_) return given_up();
    Shared& s = *shared_;
    std::unique_lock lock(s.m);
    s.skip_holes = r.skip_holes;
    s.most = r.most;
    s.offset = r.offset;
    s.whence = r.whence;
    s.job = r.job;
    s.cv.notify_all();
    // Counted in slices, each at most as long as it was meant to be: while
    // the program is stopped (Ctrl-Z) the clock runs on, the read does not.
    constexpr auto slice = std::chrono::milliseconds(100);
    auto left = std::chrono::duration_cast<Clock::duration>(deadline_);
    while (s.job != Shared::Job::none) {
        if (left <= Clock::duration::zero()) {
            s.abandoned = true;
            lost_ = true;
            return given_up();
        }
        const auto wait = std::min<Clock::duration>(left, slice);
        const auto start = Clock::now();
        s.cv.wait_for(lock, wait, [&] { return s.job == Shared::Job::none; });
        left -= std::min<Clock::duration>(Clock::now() - start, wait);
    }
    return s.result;
}

const uint8_t* FileReader::data() const { return shared_->buf.get(); }

std::string late_reason(std::chrono::milliseconds deadline) {
    const long long ms = deadline.count();
    return "No answer to a read within " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms");
}

}  // namespace con
