#include "console/run/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/pc/printable.h"
#include "console/run/process.h"
#include "console/run/program.h"
#include "console/run/startdir.h"

namespace con {

namespace {

// At the process's end, by exit or a return from main: the end of the run,
// whose failures may change an exit code of 0.
void at_exit(int status, void*) {
    const int code = Session::instance().shutdown(status);
    if (code != status) std::_Exit(code);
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

int Session::origin() {
    if (!origin_) origin_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return *origin_;
}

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
