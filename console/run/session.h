// The one running PC: the machine, the display that shows it, the keyboard it
// reads and the settings it was started with. Created on first use.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "console/pc/display.h"
#include "console/dos/dosdir.h"
#include "console/run/held.h"
#include "console/run/keyscript.h"
#include "console/run/program.h"
#include "console/pc/machine.h"
#include "console/run/settings.h"
#include "console/run/testhooks.h"

namespace con {

// Opens the display the settings name; throws DisplayError when it cannot.
std::unique_ptr<Display> open_display(const Settings& s);

class Session {
public:
    static Session& get();

    Machine machine;
    Settings settings;
    std::unique_ptr<Display> display;
    std::optional<KeyScript> script;  // set: keys come only from it
    DosDirectory dos;                 // the DOS names given out in this run
    StartRequest start;               // what the command line asked the run to start with

    // Presents a frame when one is due (at most 70 a second) or when forced.
    void frame(bool force);
    // A key for getch: from the script, the key kbhit saw, or the display.
    KeyPress next_key();
    bool key_waiting();
    // Both codes of a key have been read: the after:N count starts again.
    void key_finished() { nokey_answers_ = 0; }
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
    [[noreturn]] void end(int code);

    // Why the last fopen or read failed (con::filefault).
    std::string file_fault;

    // What the program holds of the PC: far blocks not yet freed, files not
    // yet closed. The process's end takes them back; a run in process
    // (console/run/inprocess.h) takes them back itself.
    Held far_blocks;
    Held open_files;

    // Set while a program runs inside this process: its end comes back to the
    // caller as ProgramEnd, and its standard output stays in `out`.
    bool in_process = false;
    // A fresh PC for the next run in process: a new machine, these keys, no
    // names given out, nothing held.
    void restart(KeyScript keys);
    // Frees the far blocks and closes the files the program left.
    void reclaim();

    int pending_scan = -1;  // the second code of an extended key not yet read
    std::string out;        // the program's standard output, written at the end
    std::string err;        // lines for standard error, written at the end before `out`

private:
    Session() = default;
    static Session* create();
    friend TestHooks& test_hooks();

    TestHooks hooks_;

    // Runs the command the command line asked for and ends the program.
    [[noreturn]] void run_command();

    Invocation command_;  // a program's command still to run

    std::optional<KeyPress> lookahead_;  // a display key that kbhit has seen
    uint64_t nokey_answers_ = 0;         // kbhit "no key" answers since the last key
    unsigned snapshot_count_ = 0;
    std::string snapshot_error_;  // why a snapshot could not be written, if one could not
    bool finished_ = false;
    std::chrono::steady_clock::time_point last_frame_{};
};

}  // namespace con
