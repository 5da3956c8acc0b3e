/*
 * Writes messages to stderr after the program's short name, and output straight to stdout's
 * descriptor.
 */
#include "console/report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace con {

void report(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
}

bool write_output(std::string_view bytes) {
    // The flush keeps bytes already buffered in stdout ahead of these. Partial writes continue
    // with the rest, EINTR retries, and a zero-byte write is reported as EIO.
    bool ok = std::fflush(stdout) == 0;
    while (ok && !bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (!ok) report(std::string("write error: ") + std::strerror(errno));
    return ok;
}

}  // namespace con
