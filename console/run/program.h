// What a program tells about itself for --help and --version. Each program
// defines `vork_program`; the programs themselves take no arguments, so the
// console answers these before the PC starts.
#pragma once

namespace con {

struct ProgramInfo {
    const char* name;
    const char* version;
    const char* usage;  // the text --help prints
};

// Looks at the command line: --help and --version print and end the program
// with exit code 0 (1 when standard output would not take them); any other
// argument is refused with exit code 2.
void check_arguments();

}  // namespace con

extern const con::ProgramInfo vork_program __attribute__((weak));
