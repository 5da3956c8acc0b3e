// What a program tells about itself for --help and --version, and the
// commands it offers beside its full-screen run. Each program defines
// `vork_program`; the console reads the command line before the PC starts.
#pragma once

#include <string>
#include <vector>

namespace con {

// A command the program carries out instead of its full-screen run when the
// command line starts with its option. It runs on the headless PC (no
// terminal, no window, no display server; no key script, no snapshots) with
// the arguments after the option, and its return is the exit code.
struct ProgramCommand {
    const char* option;  // "--export"
    int (*run)(const std::vector<std::string>& args);
};

struct ProgramInfo {
    const char* name;
    const char* version;
    const char* usage;  // the text --help prints
    // Ended by one whose option is null; none when null.
    const ProgramCommand* commands = nullptr;
};

// What the command line asks for: the program's own run, or one of its commands.
struct Invocation {
    const ProgramCommand* command = nullptr;
    std::vector<std::string> args;  // those after the command's option
};

// Looks at the command line: --help and --version print and end the program
// with exit code 0 (1 when standard output would not take them); a command's
// option asks for that command; any other argument is refused with exit code 2.
Invocation check_arguments();

}  // namespace con

extern const con::ProgramInfo vork_program __attribute__((weak));
