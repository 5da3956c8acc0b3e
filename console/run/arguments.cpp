#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/run/program.h"

namespace con {

namespace {

// The arguments after the program's name, as the kernel has them; read here
// so that a program's main keeps taking none. Read with plain calls: a file
// stream would set up the C++ locale machinery, a good part of a run's memory.
std::vector<std::string> arguments() {
    std::string all;
    if (int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC); fd >= 0) {
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            all.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty()) args.erase(args.begin());
    return args;
}

}  // namespace

void check_arguments() {
    if (!&vork_program) return;  // not one of the programs (a test binary)
    const std::vector<std::string> args = arguments();
    if (args.empty()) return;
    const ProgramInfo& p = vork_program;
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(p.usage, stdout);
        std::exit(0);
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("%s %s\n", p.name, p.version);
        std::exit(0);
    }
    std::fprintf(stderr, "%s takes no arguments; see --help\n", p.name);
    std::exit(2);
}

}  // namespace con
