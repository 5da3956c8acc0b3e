#include "console/run/inprocess.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "console/os/exitcodes.h"
#include "console/run/session.h"
#include "console/run/startdir.h"

namespace con {

InProcessRun run_in_process(int (*entry)(), InProcessSetup setup) {
    Session& s = Session::get();
    if (s.settings.display != DisplayKind::headless)
        throw std::logic_error("programs run in process only on the headless display");
    s.restart(std::move(setup.keys));
    s.settings.memory = setup.memory;
    test_hooks().opens_before_failure = setup.opens_before_failure;
    test_hooks().writes_before_failure = setup.writes_before_failure;
    s.in_process = true;

    InProcessRun r;
    try {
        r.code = s.guarded([&] {
            // A start directory that cannot be entered ends the run before
            // the program starts, as it ends the process.
            if (setup.start_dir) enter_start_dir(s, *setup.start_dir);
            return entry();
        });
    } catch (...) {
        s.in_process = false;
        s.reclaim();
        throw;
    }
    s.in_process = false;
    r.out = std::move(s.out);
    r.err = std::move(s.err);  // the program's lines, and what ended the run
    s.err.clear();
    r.err += left_out_report(program_invocation_short_name, s.dos.place(), s.dos.left_out());
    r.far_blocks = s.far_blocks.size();
    r.open_files = s.open_files.size();
    s.reclaim();
    // What the run built up goes with it, so that a run gives back all the
    // heap it took: libFuzzer takes any difference for a possible leak.
    s.script = KeyScript{};  // headless, as at the start: no keys at all
    s.dos = DosDirectory{};
    s.start = StartRequest{};
    test_hooks().before_open = nullptr;
    test_hooks().before_create = nullptr;
    s.file_fault = std::string{};
    return r;
}

}  // namespace con
