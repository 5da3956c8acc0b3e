/*
 * Writes a whole buffer to a descriptor, going on after partial writes and interruptions until
 * every byte is taken or write fails.
 */
#include "console/os/io.h"

#include <unistd.h>

#include <cerrno>

namespace con {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write taking no bytes would otherwise loop forever; EIO gives the caller an errno
            // to report.
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace con
