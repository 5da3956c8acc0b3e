#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/run/program.h"

namespace con {

namespace {

// The arguments after the program's name, as the kernel has them; read here
// so that a program's main keeps taking none.
std::vector<std::string> arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

std::optional<std::string> check_arguments() {
    if (!&vork_program) return std::nullopt;  // not one of the programs (a test binary)
    std::vector<std::string> args = arguments();
    if (args.empty()) return std::nullopt;
    const ProgramInfo& p = vork_program;
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(p.usage, stdout);
        std::exit(0);
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("%s %s\n", p.name, p.version);
        std::exit(0);
    }
    if (p.takes_directory) {
        // "--" first lets a name that begins with a dash through.
        const bool named_after_dashes = args.size() == 2 && args[0] == "--";
        if (named_after_dashes) args.erase(args.begin());
        if (args.size() != 1)
            std::fprintf(stderr, "%s takes one directory or archive at most; see --help\n", p.name);
        else if (!named_after_dashes && args[0].size() > 1 && args[0][0] == '-')
            std::fprintf(stderr, "%s: unknown option %s; see --help\n", p.name, args[0].c_str());
        else
            return args[0];
        std::exit(2);
    }
    std::fprintf(stderr, "%s takes no arguments; see --help\n", p.name);
    std::exit(2);
}

}  // namespace con
