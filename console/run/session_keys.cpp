// The session's keyboard, the one place a key is put in and taken, and what
// comes before a key is read: a frame shown, a snapshot written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/pc/printable.h"
#include "console/run/session.h"
#include "console/run/snapshot.h"

namespace con {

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

KeyPress Session::next_key() {
    if (!script) return display->wait_key(machine);
    if (script->empty()) stop({"key script ended", exit_keys_ended, true});
    const ScriptKey sk = script->take();
    return sk.count == 2 ? KeyPress{0, sk.codes[1]} : KeyPress{sk.codes[0], 0};
}

}  // namespace con
