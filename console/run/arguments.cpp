#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/os/exitcodes.h"
#include "console/os/report.h"
#include "console/pc/printable.h"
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

Invocation check_arguments() {
    if (!&vork_program) return {};  // not one of the programs (a test binary)
    std::vector<std::string> args = arguments();
    if (args.empty()) return {};
    const ProgramInfo& p = vork_program;
    if (args.size() == 1 && args[0] == "--help")
        std::exit(write_output(p.usage) ? exit_ok : exit_failure);
    if (args.size() == 1 && args[0] == "--version")
        std::exit(write_output(std::string(p.name) + " " + p.version + "\n") ? exit_ok : exit_failure);
    for (const ProgramCommand* c = p.commands; c && c->option; ++c)
        if (args[0] == c->option) return Invocation{c, {args.begin() + 1, args.end()}, {}};
    if (p.takes_directory) {
        // "--" first lets a name that begins with a dash through.
        const bool named_after_dashes = args.size() == 2 && args[0] == "--";
        if (named_after_dashes) args.erase(args.begin());
        if (args.size() != 1)
            std::fprintf(stderr, "%s takes one directory or archive at most; see --help\n", p.name);
        else if (!named_after_dashes && args[0].size() > 1 && args[0][0] == '-')
            std::fprintf(stderr, "%s: unknown option %s; see --help\n", p.name,
                         printable(args[0]).c_str());
        else
            return Invocation{nullptr, {}, args[0]};
        std::exit(exit_bad_setting);
    }
    if (p.commands)
        std::fprintf(stderr, "%s takes no arguments besides its options; see --help\n", p.name);
    else
        std::fprintf(stderr, "%s takes no arguments; see --help\n", p.name);
    std::exit(exit_bad_setting);
}

}  // namespace con
