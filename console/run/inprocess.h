// Whole runs of a program inside this process, one after another: what the
// whole-program fuzzers do for every input. Each run starts on a fresh PC;
// its end (con::exit, or the key script running out) comes back here instead
// of ending the process, and what the program left allocated or open is
// taken back, as DOS takes back a program's memory and files when it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/os/exitcodes.h"
#include "console/run/keyscript.h"

namespace con {

struct InProcessSetup {
    KeyScript keys;
    std::optional<uint64_t> memory;  // as VORK_MEMORY: the largest far block granted
    int opens_before_failure = -1;   // as TestHooks::opens_before_failure
    int writes_before_failure = -1;  // as TestHooks::writes_before_failure
    // As the program's argument: a directory to run in, or an archive whose
    // files are the PC's current directory.
    std::optional<std::string> start_dir;
};

struct InProcessRun {
    int code = 0;     // main's return, con::exit's code, or exit_keys_ended
    std::string out;  // the program's standard output
    std::string err;  // its lines for standard error, its start directory's report among them
    std::size_t far_blocks = 0;  // far blocks still allocated when it ended
    std::size_t open_files = 0;  // files still open when it ended
};

// Runs `entry` (a program's main) on a fresh headless PC. The machine stays
// as the program left it until the next run, for the caller to look at.
// Throws std::logic_error when the console has a display other than headless:
// only that one can be started afresh.
InProcessRun run_in_process(int (*entry)(), InProcessSetup setup);

}  // namespace con
