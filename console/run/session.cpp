#include "console/run/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/os/io.h"
#include "console/os/report.h"
#include "console/pc/printable.h"
#include "console/run/program.h"
#include "console/run/snapshot.h"
#include "console/run/startdir.h"

namespace con {

namespace {

// At the process's end, by exit or a return from main: the end of the run,
// whose failures may change an exit code of 0.
void at_exit(int status, void*) {
    const int code = Session::instance().shutdown(status);
    if (code != status) std::_Exit(code);
}

// A standard descriptor the program was started without is opened on
// /dev/null: otherwise the terminal or a file opened later takes its number
// and receives what was meant for it, such as murvex's colour reset when its
// standard output was closed. It is opened the other way round (standard
// input for writing, the outputs for reading), so that using it fails with
// EBADF as the closed descriptor would have: a write to a standard output
// that was closed is a failed write.
void fill_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // The lowest number free: fd.
            int n = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (n > fd) {
                dup2(n, fd);
                ::close(n);
            }
        }
}

// Snapshots go to a directory, made if need be, that this run can write to;
// any other is refused before the display starts.
void check_snapshot_directory(const std::string& dir) {
    ::mkdir(dir.c_str(), 0777);
    struct stat st;
    int err = ::stat(dir.c_str(), &st) != 0             ? errno
              : !S_ISDIR(st.st_mode)                    ? ENOTDIR
              : ::access(dir.c_str(), W_OK | X_OK) != 0 ? errno
                                                        : 0;
    if (err == 0) return;
    throw RunEnd{"cannot write snapshots to " + printable(dir) + ": " + std::strerror(err),
                 exit_snapshots_failed};
}

}  // namespace

TestHooks& test_hooks() { return Session::get().hooks_; }

void prepare_process() {
    // A write past the largest file the shell allows (ulimit -f) fails with
    // EFBIG like any other failed write, from the first one (--help's) on:
    // the signal would end the program before it restores the terminal,
    // removes a file it wrote half or returns its own exit code. The same
    // for a write to a closed pipe.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    fill_standard_descriptors();
}

Session& Session::instance() {
    static Session* session = new Session;
    return *session;
}

Machine& Session::pc() { return instance().machine; }

Session& Session::get() {
    Session& s = instance();
    if (!s.begun_) [[unlikely]]
        s.begin({});
    return s;
}

void Session::begin(const Invocation& asked) {
    begun_ = true;  // once: what follows may ask for the session
    prepare_process();
    settings = read_settings();
    machine.font_face = settings.font;
    if (asked.command) {
        // A command works on files alone: nothing to show, no keys to read.
        settings.display = DisplayKind::headless;
        settings.keys.clear();
        settings.snapshots.clear();
        // Its output goes on as it is, to the web too: no file is read past
        // what any picture of a pack may hold.
        dos.limit_files(pack_file_most);
    }
    if (!settings.keys.empty())
        script = KeyScript::load(settings.keys);
    else if (settings.display == DisplayKind::headless)
        script = KeyScript{};
    if (!settings.snapshots.empty()) check_snapshot_directory(settings.snapshots);
    start = asked.start;
    if (asked.start_dir) start_in(*this, *asked.start_dir, asked.inside);
    display = open_display(settings);
    on_exit(at_exit, nullptr);
}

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

void Session::frame(bool force) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    if (!force && now - last_frame_ < microseconds(1'000'000 / 70)) return;
    last_frame_ = now;
    display->present(machine);
}

bool Session::snapshot(const std::string& name) {
    if (settings.snapshots.empty() || !snapshot_error_.empty()) return snapshot_error_.empty();
    if (write_snapshot(settings.snapshots, name, machine)) return true;
    snapshot_error_ = "cannot write snapshot " + printable(settings.snapshots + "/" + name) + ": " +
                      std::strerror(errno);
    return false;
}

void Session::snapshot_before_key() {
    if (settings.snapshots.empty()) return;
    char name[16];
    std::snprintf(name, sizeof name, "%04u", ++snapshot_count_);
    // A run whose snapshots are missing shows nothing of what it did.
    if (!snapshot(name)) end(exit_snapshots_failed);
}

int Session::read_code() {
    Keyboard& kb = machine.keyboard;
    if (kb.second_code()) return kb.read();
    snapshot_before_key();
    frame(true);
    if (!kb.waiting()) kb.put(next_key());
    ++machine.keys_read;
    return kb.read();
}

bool Session::key_waiting() {
    frame(false);
    Keyboard& kb = machine.keyboard;
    if (kb.waiting()) return true;
    if (script) {
        if (script->empty() || !kb.shows_after(script->front().after)) return false;
        kb.put(next_key());
        return true;
    }
    if (auto k = display->poll_key(machine)) {
        kb.put(*k);
        return true;
    }
    return false;
}

int Session::origin() {
    if (!origin_) origin_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return *origin_;
}

KeyPress Session::next_key() {
    if (!script) return display->wait_key(machine);
    if (script->empty()) stop({"key script ended", exit_keys_ended, true});
    const ScriptKey sk = script->take();
    return sk.count == 2 ? KeyPress{0, sk.codes[1]} : KeyPress{sk.codes[0], 0};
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

void Session::restart(KeyScript keys) {
    reclaim();
    machine = Machine{};
    machine.font_face = settings.font;
    script = std::move(keys);
    dos = DosDirectory{};
    start = StartRequest{};
    hooks_ = TestHooks{};
    file_fault.clear();
    out.clear();
    err.clear();
    snapshot_count_ = 0;
    snapshot_error_.clear();
    finished_ = false;
    last_frame_ = {};
}

void Session::reclaim() {
    open_files.release_all();
    far_blocks.release_all();
}

}  // namespace con
