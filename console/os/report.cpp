/*
 * Messages go to standard error after the invocation's short name; output flushes stdio first, so
 * earlier buffered output precedes it.
 */
#include "console/os/report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/os/io.h"

namespace con {

void report(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
}

bool write_output(std::string_view bytes) {
    const bool ok = std::fflush(stdout) == 0 && write_all(STDOUT_FILENO, bytes);
    if (!ok) report(std::string("write error: ") + std::strerror(errno));
    return ok;
}

}  // namespace con
