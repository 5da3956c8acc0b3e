#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/os/exitcodes.h"
#include "console/os/report.h"
#include "console/pc/printable.h"
#include "console/run/program.h"

namespace con {

namespace {

// The command line as the C library starts the program with it. A program's
// main takes no arguments, so they are kept here on the way in: the C library
// hands every initialisation function of the program argc, argv and envp.
// Plain values, set before any constructor of ordinary priority runs, so that
// nothing started during static initialisation finds them unset.
int given_argc = 0;
char** given_argv = nullptr;

__attribute__((constructor(101))) void keep_arguments(int argc, char** argv, char**) {
    given_argc = argc;
    given_argv = argv;
}

// The arguments after the program's name.
std::vector<std::string> arguments() {
    std::vector<std::string> args;
    for (int i = 1; i < given_argc && given_argv && given_argv[i]; ++i)
        args.emplace_back(given_argv[i]);
    return args;
}

}  // namespace

Invocation check_arguments() {
    if (!&vork_program) return {};  // not one of the programs (a test binary)
    std::vector<std::string> args = arguments();
    if (args.empty()) return {};
    const ProgramInfo& p = vork_program;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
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
