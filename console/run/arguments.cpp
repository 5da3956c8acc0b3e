#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/os/exitcodes.h"
#include "console/os/report.h"
#include "console/pc/cp437.h"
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

[[noreturn]] void refuse(const std::string& message) {
    report(message + "; see --help");
    std::exit(exit_bad_setting);
}

// The value of `--name VALUE` or `--name=VALUE` at args[i], moving i past it;
// nothing when args[i] is not that option. A missing value is refused.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::size_t& i,
                                        const std::string& name, const char* needs) {
    const std::string& a = args[i];
    if (a.compare(0, name.size(), name) != 0) return std::nullopt;
    if (a.size() == name.size()) {
        if (i + 1 >= args.size()) refuse(name + " needs " + needs);
        return args[++i];
    }
    if (a[name.size()] != '=') return std::nullopt;
    return a.substr(name.size() + 1);
}

// The mask as the program's mask box would hold it, typed: each character
// (UTF-8, as a terminal types it) its code page 437 byte, by the box's rules.
std::string typed_mask(const StartOptions& o, const std::string& given) {
    if (given.empty()) refuse("--mask needs a mask, such as *.ANS");
    const std::string quoted = "--mask " + printable(given);
    std::string mask;
    for (std::size_t i = 0; i < given.size();) {
        const std::size_t from = i;
        const std::optional<uint8_t> b =
            cp437_from_unicode(utf8_next(given.data(), given.size(), i));
        if (!b || !o.mask_bytes[*b])
            refuse(quoted + ": a mask cannot hold " + printable(given.substr(from, i - from)));
        mask += static_cast<char>(*b);
    }
    if (mask.size() > o.mask_length)
        refuse(quoted + ": a mask has at most " + std::to_string(o.mask_length) + " characters");
    return mask;
}

int mode_index(const StartOptions& o, const std::string& given) {
    std::string names;
    for (int m = 0; o.modes && o.modes[m]; ++m) {
        if (given == o.modes[m]) return m;
        names += std::string(names.empty() ? "" : o.modes[m + 1] ? ", " : " or ") + o.modes[m];
    }
    refuse("--mode takes " + names);
}

// The full-screen run's arguments: the start options, then where to run and,
// where the program opens pictures at once, a picture's name there.
Invocation run_arguments(const ProgramInfo& p, const std::vector<std::string>& args) {
    Invocation run;
    std::vector<std::string> places;
    bool dashes = false;  // after "--", a name that begins with a dash
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (dashes || a.size() < 2 || a[0] != '-') {
            places.push_back(a);
            continue;
        }
        if (a == "--") {
            dashes = true;
            continue;
        }
        if (p.start) {
            if (auto mask = option_value(args, i, "--mask", "a mask, such as *.ANS")) {
                run.start.mask = typed_mask(*p.start, *mask);
                continue;
            }
            if (auto mode = option_value(args, i, "--mode", "a viewer")) {
                run.start.mode = mode_index(*p.start, *mode);
                continue;
            }
        }
        if (a == "--help" || a == "-h" || a == "--version") refuse(a + " goes alone");
        for (const ProgramCommand* c = p.commands; c && c->option; ++c)
            if (a == c->option) refuse(a + " goes first");
        refuse("unknown option " + printable(a));
    }
    if (places.size() > (p.start ? 2u : 1u)) refuse("too many arguments");
    if (!places.empty()) run.start_dir = places[0];
    if (places.size() == 2) run.picture = places[1];
    return run;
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
        std::exit(write_output(std::string(p.name) + " " + p.version + "\n") ? exit_ok
                                                                             : exit_failure);
    for (const ProgramCommand* c = p.commands; c && c->option; ++c)
        if (args[0] == c->option) return Invocation{c, {args.begin() + 1, args.end()}, {}, {}, {}};
    if (p.takes_directory) return run_arguments(p, args);
    if (p.commands)
        std::fprintf(stderr, "%s takes no arguments besides its options; see --help\n", p.name);
    else
        std::fprintf(stderr, "%s takes no arguments; see --help\n", p.name);
    std::exit(exit_bad_setting);
}

}  // namespace con
