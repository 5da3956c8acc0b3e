// What a program tells about itself for --help and --version, the commands
// it offers beside its full-screen run, whether it takes a directory to run
// in, and what its run may be started with. Each program defines
// `vork_program`; the console reads the command line before the PC starts.
#pragma once

#include <array>
#include <cstddef>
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

// What a program's full-screen run may be started with besides its directory,
// all checked before the screen is touched. A rule is given as data, not as
// a function of the program's, so that the console never calls the program.
struct StartOptions {
    // --mask MASK: the file mask the run starts with, typed as the program's
    // mask box takes it: 1 to mask_length characters, each turned into its
    // code page 437 byte, every byte one mask_bytes allows.
    std::size_t mask_length = 0;
    std::array<bool, 256> mask_bytes{};
    // --mode NAME: the viewer to start with, by its index in this list; ended
    // by a null.
    const char* const* modes = nullptr;
};

// What the command line asked the program's run to start with: the program
// asks for it once (con::startrequest) and sets its own start values.
struct StartRequest {
    std::string mask;          // the mask to start with; empty when none was asked for
    int mode = -1;             // the viewer, by its index in StartOptions::modes; -1: none asked
    bool open = false;         // open the one file `mask` names at once
    bool named_place = false;  // the run was given where to run (a directory, archive or picture)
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
    // Where set (with takes_directory), the run also takes --mask and --mode,
    // and a picture to open at once: an ordinary file that is no archive
    // (PICTURE), or a file's name after the directory or archive.
    const StartOptions* start = nullptr;
};

// What the command line asks for: the program's own run (in a directory or
// archive where it names one), or one of its commands.
struct Invocation {
    const ProgramCommand* command = nullptr;
    std::vector<std::string> args;         // those after the command's option
    std::optional<std::string> start_dir;  // the directory, archive or picture to run in
    std::optional<std::string> picture;    // the name of a picture in start_dir to open
    StartRequest start;                    // --mask and --mode; the rest is settled on entering
};

// Looks at the command line (argv, as the program was started): --help (or
// -h) and --version print and end the program with exit code 0 (1 when
// standard output would not take them); a command's option asks for that
// command; the directory argument, where the program takes one, is returned
// with the start options; anything else is refused with exit code 2.
Invocation check_arguments();

}  // namespace con

extern const con::ProgramInfo vork_program __attribute__((weak));
