#include "console/run/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace con {

namespace {

// A standard descriptor the program was started without is opened on
// /dev/null: otherwise the terminal or a file opened later takes its number
// and receives what was meant for it, such as murvex's colour reset when its
// standard output was closed. It is opened the other way round (standard
// input for writing, the outputs for reading), so that using it fails with
// EBADF as the closed descriptor would have: a write to a standard output
// that was closed is a failed write.
void fill_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // The lowest number free: fd.
            int n = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (n > fd) {
                dup2(n, fd);
                ::close(n);
            }
        }
}

}  // namespace

void prepare_process() {
    // A write past the largest file the shell allows (ulimit -f) fails with
    // EFBIG like any other failed write, from the first one (--help's) on:
    // the signal would end the program before it restores the terminal,
    // removes a file it wrote half or returns its own exit code. The same
    // for a write to a closed pipe.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    fill_standard_descriptors();
}

}  // namespace con
