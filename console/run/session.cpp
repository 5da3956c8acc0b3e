#include "console/run/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/console.h"
#include "console/run/inprocess.h"
#include "console/run/program.h"
#include "console/run/snapshot.h"
#include "console/run/startdir.h"

namespace con {

namespace {

const char* program_name() { return program_invocation_short_name; }

void at_exit() { Session::get().shutdown(); }

// A standard descriptor the program was started without is opened on
// /dev/null: otherwise the terminal or a file opened later takes its number
// and receives what was meant for it, such as murvex's colour reset when its
// standard output was closed.
void fill_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            int n = ::open("/dev/null", O_RDWR);  // the lowest number free: fd
            if (n > fd) {
                dup2(n, fd);
                ::close(n);
            }
        }
}

void write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a closed or full output loses the bytes, not the exit code
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

Session& Session::get() {
    static Session* session = create();
    return *session;
}

Session* Session::create() {
    fill_standard_descriptors();
    const std::optional<std::string> start_dir = check_arguments();
    // A write to a closed pipe must not kill the program before it restores
    // the terminal and returns its own exit code.
    std::signal(SIGPIPE, SIG_IGN);
    auto* s = new Session;
    try {
        s->settings = read_settings();
        if (!s->settings.keys.empty())
            s->script = KeyScript::load(s->settings.keys);
        else if (s->settings.display == DisplayKind::headless)
            s->script = KeyScript{};
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "%s: %s\n", program_name(), e.message.c_str());
        std::_Exit(2);
    } catch (const KeyScriptError& e) {
        std::fprintf(stderr, "%s: key script %s: %s\n", program_name(), s->settings.keys.c_str(),
                     e.what());
        std::_Exit(2);
    }
    if (!s->settings.snapshots.empty()) ::mkdir(s->settings.snapshots.c_str(), 0777);
    if (start_dir) start_in(*s, *start_dir);
    try {
        s->display = open_display(s->settings);
    } catch (const DisplayError& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        std::_Exit(e.exit_code);
    }
    std::atexit(at_exit);
    return s;
}

void Session::frame(bool force) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    if (!force && now - last_frame_ < microseconds(1'000'000 / 70)) return;
    last_frame_ = now;
    display->present(machine);
}

void Session::snapshot(const std::string& name) {
    if (settings.snapshots.empty()) return;
    if (!write_snapshot(settings.snapshots, name, machine) && !snapshot_failed_) {
        snapshot_failed_ = true;
        std::fprintf(stderr, "%s: cannot write snapshots to %s\n", program_name(),
                     settings.snapshots.c_str());
    }
}

void Session::snapshot_before_key() {
    if (settings.snapshots.empty()) return;
    char name[16];
    std::snprintf(name, sizeof name, "%04u", ++snapshot_count_);
    snapshot(name);
}

bool Session::key_waiting() {
    if (pending_scan >= 0 || lookahead_) return true;
    if (script) {
        if (script->empty() || script->front().after < 0) return false;
        if (nokey_answers_ >= static_cast<uint64_t>(script->front().after)) return true;
        ++nokey_answers_;
        return false;
    }
    if (auto k = display->poll_key(machine)) {
        lookahead_ = k;
        return true;
    }
    return false;
}

KeyPress Session::next_key() {
    KeyPress k;
    if (script) {
        if (script->empty()) {
            shutdown();
            if (in_process) throw ProgramEnd{keys_ran_out};
            std::fputs("key script ended\n", stderr);
            std::exit(keys_ran_out);
        }
        ScriptKey sk = script->take();
        k = sk.count == 2 ? KeyPress{0, sk.codes[1]} : KeyPress{sk.codes[0], 0};
    } else if (lookahead_) {
        k = *lookahead_;
        lookahead_.reset();
    } else {
        k = display->wait_key(machine);
    }
    return k;
}

void Session::shutdown() {
    if (finished_) return;
    finished_ = true;
    snapshot("final");
    display->finish(machine);
    if (in_process) return;  // the caller takes `out`
    std::fflush(stdout);
    write_all(STDOUT_FILENO, out);
    out.clear();
}

void Session::end(int code) {
    shutdown();
    if (in_process) throw ProgramEnd{code};
    std::exit(code);
}

void Session::restart(KeyScript keys) {
    reclaim();
    machine = Machine{};
    script = std::move(keys);
    dos = DosDirectory{};
    opens_before_failure = -1;
    before_open = nullptr;
    pending_scan = -1;
    out.clear();
    lookahead_.reset();
    nokey_answers_ = 0;
    snapshot_count_ = 0;
    snapshot_failed_ = false;
    finished_ = false;
    last_frame_ = {};
}

void Session::reclaim() {
    for (File* f : std::exchange(open_files, {})) fclose(f);
    for (void* p : std::exchange(far_blocks, {})) farfree(p);
}

}  // namespace con
