// What a program tells about itself for --help and --version, the commands
// it offers beside its full-screen run, and whether it takes a directory to
// run in. Each program defines `vork_program`; the console reads the command
// line before the PC starts.
#pragma once

#include <optional>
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
    // Whether the program takes one optional argument: a directory to run in
    // as if started there, or an archive whose files become the PC's current
    // directory, read-only. Without it the program takes no arguments.
    bool takes_directory = false;
};

// What the command line asks for: the program's own run (in a directory or
// archive where it names one), or one of its commands.
struct Invocation {
    const ProgramCommand* command = nullptr;
    std::vector<std::string> args;          // those after the command's option
    std::optional<std::string> start_dir;  // the directory or archive to run in
};

// Looks at the command line (argv, as the program was started): --help (or
// -h) and --version print and end the program with exit code 0 (1 when
// standard output would not take them); a command's option asks for that
// command; the directory argument, where the program takes one, is returned;
// anything else is refused with exit code 2.
Invocation check_arguments();

}  // namespace con

extern const con::ProgramInfo vork_program __attribute__((weak));
