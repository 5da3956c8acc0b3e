// How a program is run on the PC: its process's main hands the console its
// own DOS-style main and what it tells about itself (for --help and
// --version, the commands it offers beside its full-screen run, whether it
// takes a directory to run in, and what its run may be started with) in one
// call, con::run, which reads the command line, starts the PC, runs the
// program or a command and returns the exit code. The console calls into the
// program only there.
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
// the arguments after the option, and its return is the exit code. It reads
// no file over a pack's file's most (console/archive/packfile.h): its directories
// leave such files out, and fopen refuses them.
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
    // --sauce: whether the run takes it, to read pictures as their SAUCE
    // records ask instead of as the DOS program read them.
    bool sauce = false;
};

// What the command line asked the program's run to start with: the program
// asks for it once (con::startrequest) and sets its own start values.
struct StartRequest {
    std::string mask;          // the mask to start with; empty when none was asked for
    int mode = -1;             // the viewer, by its index in StartOptions::modes; -1: none asked
    bool open = false;         // open the one file `mask` names at once
    bool named_place = false;  // the run was given where to run (a directory, archive or picture)
    bool sauce = false;        // --sauce was given
};

struct ProgramInfo {
    const char* name;
    const char* version;
    const char* usage;  // the text --help prints: one screen, where it has more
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
    // The whole text `--help all` prints, every option, key and setting;
    // where null, `usage` is all there is.
    const char* usage_all = nullptr;
};

// What the command line asks for: the program's own run (in a directory or
// archive where it names one), one of its commands, or an answer printed
// without starting the PC (--help, --version).
struct Invocation {
    const ProgramCommand* command = nullptr;
    std::vector<std::string> args;         // those after the command's option
    std::optional<std::string> start_dir;  // the directory, archive or picture to run in
    std::optional<std::string> inside;  // in start_dir: a picture to open, or a folder to start in
    StartRequest start;                 // --mask and --mode; the rest is settled on entering
    std::optional<std::string> answer;  // for standard output, and nothing else
};

// Reads the command line (argc and argv as the process was started with
// them) by the program's rules. Throws RunEnd (exit code 2) for anything
// that makes no sense.
Invocation read_arguments(const ProgramInfo& p, int argc, char** argv);

// Runs the program `main` as the command line asks, on a PC started for it,
// and returns the exit code for the process's main to return: 0 or main's
// return, con::exit's code, or the code of what ended the run (a setting,
// a display that cannot be opened, the end of a key script), told on
// standard error after the display is handed back.
int run(int argc, char** argv, int (*main)(), const ProgramInfo& program);

}  // namespace con
