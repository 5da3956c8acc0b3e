// How a run ends: the one place an end thrown as RunEnd is caught, its
// message told and its code given; the final snapshot, the display handed
// back and the standard output written, once.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/os/io.h"
#include "console/os/report.h"
#include "console/run/session.h"

namespace con {

int Session::guarded(const std::function<int()>& body) {
    ++guarding_;
    try {
        const int code = body();
        --guarding_;
        return display ? shutdown(code) : code;
    } catch (const RunEnd& e) {
        --guarding_;
        return ended(e);
    } catch (...) {
        --guarding_;
        // A copy doing spread work ends alone, whatever its work threw.
        if (worker) ::_exit(exit_failure);
        throw;
    }
}

void Session::stop(const RunEnd& e) {
    if (guarding_ > 0) throw e;
    // A binary that uses the console as a library started no run to end:
    // the process is the run, and ends here.
    std::exit(ended(e));
}

int Session::ended(const RunEnd& e) {
    // A copy doing spread work ends alone: the run's end is the program's.
    if (worker) ::_exit(e.exit_code == 0 ? exit_failure : e.exit_code);
    // Before the display opened there is nothing to hand back.
    const int code = display ? shutdown(e.exit_code) : e.exit_code;
    if (e.message.empty()) return code;
    const std::string line =
        e.plain ? e.message + "\n"
                : std::string(program_invocation_short_name) + ": " + e.message + "\n";
    // A run in process keeps its lines for the caller; a plain line is for a
    // person at the terminal.
    if (!in_process)
        write_all(STDERR_FILENO, line);
    else if (!e.plain)
        err += line;
    return code;
}

int Session::shutdown(int code) {
    if (finished_) return code;
    finished_ = true;
    snapshot("final");
    if (display) display->finish(machine);
    // Told once the terminal is the shell's again; the program's own failure
    // keeps its code.
    if (!snapshot_error_.empty()) {
        if (in_process)
            err += snapshot_error_ + "\n";
        else
            report(snapshot_error_);
        if (code == 0) code = exit_snapshots_failed;
    }
    if (in_process) return code;  // the caller takes `out` and `err`
    write_all(STDERR_FILENO, err);
    err.clear();
    // What a screen run leaves on standard output (murvex's colour reset) is
    // for the terminal it ran in: a file or pipe in the terminal's place is
    // left empty. A headless run's output is its record, written wherever.
    if (settings.display != DisplayKind::headless && !isatty(STDOUT_FILENO)) out.clear();
    if (!write_output(out) && code == 0) code = exit_failure;
    out.clear();
    return code;
}

void Session::end(int code) { stop({"", code}); }

}  // namespace con
