// The one running PC: the machine, the display that shows it, the keyboard it
// reads and the settings it was started with. The machine exists from its
// first use (a program's static initialisation may set it up); the rest
// starts when con::run begins the run, or, where a binary uses the console
// as a library (tests, benchmarks, fuzzers), at the first call that needs it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "console/dos/dosdir.h"
#include "console/os/outfolder.h"
#include "console/os/spread.h"
#include "console/pc/display.h"
#include "console/pc/machine.h"
#include "console/run/held.h"
#include "console/run/keyscript.h"
#include "console/run/program.h"
#include "console/run/settings.h"
#include "console/run/testhooks.h"

namespace con {

// Opens the display the settings name; throws RunEnd when it cannot.
std::unique_ptr<Display> open_display(const Settings& s);

class Session {
public:
    // The session, begun (from the environment's settings alone when no run
    // began it).
    static Session& get();
    // The machine alone, the run not begun: what static initialisation sets.
    static Machine& pc();
    // The session as it stands, begun or not.
    static Session& instance();

    // Begins the run the command line asked for: reads the settings, enters
    // the start directory, opens the display. Throws RunEnd.
    void begin(const Invocation& asked);
    // Runs `body` (the program, or a command) and returns the run's exit
    // code: its return after the end of the run (shutdown), or, for an end
    // thrown as RunEnd, that end's code, its message told. The one place a
    // run's end is caught.
    int guarded(const std::function<int()>& body);

    Machine machine;
    Settings settings;
    std::unique_ptr<Display> display;
    std::optional<KeyScript> script;  // set: keys come only from it
    DosDirectory dos;                 // the DOS names given out in this run
    StartRequest start;               // what the command line asked the run to start with

    // Presents a frame when one is due (at most 70 a second) or when forced.
    void frame(bool force);
    // The next key from where keys come: the script (whose end ends the
    // run), or the display, waited for.
    KeyPress next_key();
    // The keyboard as getch and kbhit read it, the one place a key is put in
    // and taken: getch's next code (a frame shown and a snapshot written
    // before a key is waited for), and whether a code waits, after a frame
    // when one is due and asking the script or the display for a key
    // without waiting.
    int read_code();
    bool key_waiting();
    // Writes a snapshot; false, with the reason kept for the end, when it
    // could not be written. After one failure no more are written.
    bool snapshot(const std::string& name);
    // The next numbered snapshot; a failure ends the run (exit_snapshots_failed).
    void snapshot_before_key();
    // Final snapshot, display handed back, standard output written. Runs
    // once. Gives the exit code for a run that ends with `code`: when that is
    // 0, a snapshot or the standard output that could not be written makes it
    // exit_snapshots_failed or exit_failure, told on standard error.
    int shutdown(int code);
    // Ends the run with `code` (con::exit).
    [[noreturn]] void end(int code);
    // Ends the run as `e` says: thrown to where it was started, or, in a
    // binary that started none, the process ended with its code.
    [[noreturn]] void stop(const RunEnd& e);

    // Why the last fopen or read failed (con::filefault).
    std::string file_fault;

    // What the program holds of the PC: far blocks not yet freed, files not
    // yet closed. The process's end takes them back; a run in process
    // (console/run/inprocess.h) takes them back itself.
    Held far_blocks;
    Held open_files;

    // Set while a program runs inside this process: its standard output stays
    // in `out`, its messages in `err`, for the caller.
    bool in_process = false;
    // A fresh PC for the next run in process: a new machine, these keys, no
    // names given out, nothing held.
    void restart(KeyScript keys);
    // Frees the far blocks and closes the files the program left.
    void reclaim();

    std::string out;                 // the program's standard output, written at the end
    std::string err;                 // lines for standard error, written at the end before `out`
    std::unique_ptr<Spread> spread;  // the work spread over copies, while it runs
    bool worker = false;             // this process is one of those copies
    OutFolder outfolder;             // the folder a command writes, once opened

    // A descriptor for the directory the program started in, opened at the
    // first ask (-1 when it could not be): a command's relative paths are
    // taken from there, whatever place it entered since.
    int origin();

private:
    Session() = default;
    friend TestHooks& test_hooks();
    // The exit code for a run that ended with `e`, its message told.
    int ended(const RunEnd& e);

    TestHooks hooks_;
    bool begun_ = false;
    int guarding_ = 0;  // runs started and not yet ended (guarded)

    unsigned snapshot_count_ = 0;
    std::string snapshot_error_;  // why a snapshot could not be written, if one could not
    bool finished_ = false;
    std::optional<int> origin_;
    std::chrono::steady_clock::time_point last_frame_{};
};

}  // namespace con
