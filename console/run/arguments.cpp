/*
 * Turns argv into an Invocation. read_arguments answers a lone --help (or --help all) or
 * --version, and takes a program command given first with the rest as its arguments. Otherwise,
 * for a program that takes a directory, run_arguments reads the start options and the places. Each
 * refusal throws RunEnd, with the person's own text passed through printable.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/os/exitcodes.h"
#include "console/os/runend.h"
#include "console/pc/cp437.h"
#include "console/pc/printable.h"
#include "console/run/program.h"
#include "console/run/suggest.h"

namespace con {

namespace {

// noreturn lets mode_index end on this call without a return.
[[noreturn]] void refuse(const std::string& message) { throw RunEnd{message + "; see --help"}; }

// The value of `--name VALUE` or `--name=VALUE` at args[i], moving i past it;
// nothing when args[i] is not that option. A missing value is refused.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::size_t& i,
                                        const std::string& name, const char* needs) {
    const std::string& a = args[i];
    // A mere prefix match: "--masks" gets past here, then fails the '=' test and gives nothing.
    if (a.compare(0, name.size(), name) != 0) return std::nullopt;
    // The bare form always takes the next argument, even one beginning with a dash.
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
    // utf8_next moves i past one character, so from..i are its bytes for the refusal message. Each
    // character must map to a code page 437 byte the box allows.
    for (std::size_t i = 0; i < given.size();) {
        const std::size_t from = i;
        const std::optional<uint8_t> b =
            cp437_from_unicode(utf8_next(given.data(), given.size(), i));
        if (!b || !o.mask_bytes[*b])
            refuse(quoted + ": a mask cannot hold " + printable(given.substr(from, i - from)));
        mask += static_cast<char>(*b);
    }
    // Counted after conversion, one byte a character: "é" typed as two UTF-8 bytes counts as one.
    if (mask.size() > o.mask_length)
        refuse(quoted + ": a mask has at most " + std::to_string(o.mask_length) + " characters");
    return mask;
}

int mode_index(const StartOptions& o, const std::string& given) {
    std::string names;
    // modes ends at a null entry. The names only matter on no match, when the list is whole: for
    // a, b, c they read "a, b or c".
    for (int m = 0; o.modes && o.modes[m]; ++m) {
        if (given == o.modes[m]) return m;
        names += std::string(names.empty() ? "" : o.modes[m + 1] ? ", " : " or ") + o.modes[m];
    }
    refuse("--mode takes " + names);
}

// The full-screen run's arguments: the start options, then where to run and,
// where the program opens pictures at once, the name of a picture or folder there.
Invocation run_arguments(const ProgramInfo& p, const std::vector<std::string>& args) {
    Invocation run;
    std::vector<std::string> places;
    bool dashes = false;  // after "--", a name that begins with a dash
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and any argument without a leading dash is a place; after "--" every argument
        // is.
        if (dashes || a.size() < 2 || a[0] != '-') {
            places.push_back(a);
            continue;
        }
        if (a == "--") {
            dashes = true;
            continue;
        }
        // The start options are read only for a program that has them; --sauce only where it
        // allows it.
        if (p.start) {
            if (auto mask = option_value(args, i, "--mask", "a mask, such as *.ANS")) {
                run.start.mask = typed_mask(*p.start, *mask);
                continue;
            }
            if (auto mode = option_value(args, i, "--mode", "a viewer")) {
                run.start.mode = mode_index(*p.start, *mode);
                continue;
            }
            if (p.start->sauce && a == "--sauce") {
                run.start.sauce = true;
                continue;
            }
        }
        // These are answered only as the sole first argument, in read_arguments.
        if (a == "--help" || a == "-h" || a == "--version" || a == "-V") refuse(a + " goes alone");
        // A command's option counts only as the first argument.
        for (const ProgramCommand* c = p.commands; c && c->option; ++c)
            if (a == c->option) refuse(a + " goes first");
        std::vector<std::string> known = {"--help", "--version"};
        if (p.start) {
            known.insert(known.end(), {"--mask", "--mode"});
            if (p.start->sauce) known.push_back("--sauce");
        }
        for (const ProgramCommand* c = p.commands; c && c->option; ++c) known.push_back(c->option);
        const std::string meant = nearest_option(a, known);
        // meant is empty when there is nothing to suggest, and then no hint is given.
        refuse("unknown option " + printable(a) +
               (meant.empty() ? "" : " (did you mean " + meant + "?)"));
    }
    // With start options, a folder and a picture or folder inside it; otherwise one place.
    if (places.size() > (p.start ? 2u : 1u)) refuse("too many arguments");
    if (!places.empty()) run.start_dir = places[0];
    if (places.size() == 2) run.inside = places[1];
    return run;
}

}  // namespace

Invocation read_arguments(const ProgramInfo& p, int argc, char** argv) {
    std::vector<std::string> args;
    // Stops at a null entry as well as at argc.
    for (int i = 1; i < argc && argv[i]; ++i) args.emplace_back(argv[i]);
    // No arguments: a default Invocation, the plain run.
    if (args.empty()) return {};
    Invocation asked;
    const bool help = args[0] == "--help" || args[0] == "-h";
    if (help && (args.size() == 1 || (args.size() == 2 && args[1] == "all"))) {
        // "--help all" gives usage_all where the program has one, else usage.
        asked.answer = args.size() == 2 && p.usage_all ? p.usage_all : p.usage;
        return asked;
    }
    if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V")) {
        asked.answer = std::string(p.name) + " " + p.version + "\n";
        return asked;
    }
    for (const ProgramCommand* c = p.commands; c && c->option; ++c)
        if (args[0] == c->option) {
            asked.command = c;
            asked.args.assign(args.begin() + 1, args.end());
            return asked;
        }
    if (p.takes_directory) return run_arguments(p, args);
    throw RunEnd{
        std::string(p.name) + (p.commands ? " takes no arguments besides its options; see --help"
                                          : " takes no arguments; see --help"),
        exit_bad_setting, true};
}

}  // namespace con
