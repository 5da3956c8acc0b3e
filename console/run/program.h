// What a program tells about itself for --help and --version, and whether it
// takes a directory to run in. Each program defines `vork_program`; the
// console answers the command line before the PC starts.
#pragma once

#include <optional>
#include <string>

namespace con {

struct ProgramInfo {
    const char* name;
    const char* version;
    const char* usage;  // the text --help prints
    // Whether the program takes one optional argument: a directory to run in
    // as if started there, or an archive whose files become the PC's current
    // directory, read-only. Without it the program takes no arguments.
    bool takes_directory = false;
};

// Looks at the command line: --help and --version print and end the program
// with exit code 0; the directory argument, where the program takes one, is
// returned; anything else is refused with exit code 2.
std::optional<std::string> check_arguments();

}  // namespace con

extern const con::ProgramInfo vork_program __attribute__((weak));
