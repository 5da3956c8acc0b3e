// The reads of a file opened for reading (a picture, an art pack's archive),
// done by a thread of their own so that a read the kernel never answers (a
// stalled network or FUSE file, a kernel log) cannot hold the program: the
// program waits for each read at most a deadline, and then gives the file
// up, leaving the thread to its read. Signals stay with the program's own
// thread, so Ctrl-C works all along. Each reader keeps its own place in the
// file and reads there (pread; a pipe in turn), so readers on duplicated
// descriptors, in this process or in copies of it made by fork, never move
// each other.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace con {

class FileReader {
public:
    // Bytes asked of the kernel at a time.
    static constexpr std::size_t block = 64 * 1024;
    // How long a read may take before the file is given up: long enough for
    // a slow disk or network, short enough for a person waiting.
    static constexpr std::chrono::milliseconds default_deadline{5000};

    // Takes over `fd`; each read waits at most `deadline`. `before_read` (may
    // be empty) runs on the reading thread before each read: a test's way of
    // making reads block. Throws std::system_error, the file closed, when no
    // thread can be started.
    FileReader(int fd, std::chrono::milliseconds deadline, std::function<void()> before_read);
    // Closes the file, or leaves that to a thread still in its read.
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    struct Result {
        std::size_t got = 0;  // bytes now in data(); 0 at the end of the file
        // With skip_holes: zero bytes passed over before them, a hole the
        // disk does not hold.
        uint64_t hole = 0;
        int error = 0;      // errno of a failed read
        bool late = false;  // no answer within the deadline: the file is given up
        int64_t at = -1;    // after a seek, the new offset
    };
    // The next bytes of the file into data(), at most `most` of them. With
    // `skip_holes`, a hole of a sparse file is not read but told as its
    // length.
    Result read(bool skip_holes, std::size_t most = block);
    // lseek, on the reading thread and within the deadline too: a file
    // system that does not answer reads may not answer this either.
    Result seek(int64_t offset, int whence);
    const uint8_t* data() const;

private:
    struct Shared;
    struct Request;
    // Hands the reading thread a job and waits for it, within the deadline.
    Result ask(const Request& r);
    std::shared_ptr<Shared> shared_;  // with the thread, which may outlive this
    std::chrono::milliseconds deadline_;
    std::thread thread_;
    bool lost_ = false;  // a read outlived its deadline
};

// Why a read was given up, in words: "No answer to a read within 5 seconds".
std::string late_reason(std::chrono::milliseconds deadline);

}  // namespace con
