/*
 * Runs tmux on a socket file in the test's directory, so each Tmux has a server of its own, with
 * session t holding one bash. Every call goes through command(), which shells out to tmux without
 * the VORK_* settings and returns its output with errors merged in; keys, screen, row and property
 * only build send-keys, capture-pane or display-message lines.
 */
#include "support/tmux.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace vtest {

std::string quoted(const std::string& s) {
    std::string q = "'";
    // Each quote ends the quoted run, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

namespace {

std::string output_of(const std::string& cmd) {
    std::string out;
    // Returns an empty string if the pipe cannot be opened.
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

bool Tmux::available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

Tmux::Tmux(const std::filesystem::path& dir, int cols, int rows)
    : socket_((dir / ".tmux-socket").string()) {
    command("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
            " -c " + quoted(dir.string()) + " " + quoted("bash --norc --noprofile"));
    // Waits at most five seconds for a prompt sign; on timeout the constructor still returns.
    wait(
        [&] {
            return screen().find('$') != std::string::npos ||
                   screen().find('#') != std::string::npos;
        },
        std::chrono::seconds(5));
}

Tmux::~Tmux() { command("kill-server"); }

std::string Tmux::command(const std::string& args) const {
    // The test's own settings (a headless display, key scripts) stay out.
    return output_of(
        "env -u TMUX -u VORK_DISPLAY -u VORK_KEYS -u VORK_SNAPSHOTS -u VORK_MEMORY -u VORK_COLORS "
        "-u VORK_GRAPHICS -u VORK_FONT "
        "tmux -S " +
        quoted(socket_) + " -f /dev/null " + args + " 2>&1");
}

void Tmux::type(const std::string& text) const {
    // -l sends the text literally, so words in it such as Enter are not read as key names.
    command("send-keys -t t -l " + quoted(text));
    keys("Enter");
}

std::string Tmux::screen(bool colours) const {
    return command(std::string("capture-pane -p -t t") + (colours ? " -e" : ""));
}

std::string Tmux::row(int n) const {
    std::istringstream in(screen());
    std::string line;
    for (int i = 0; i <= n && std::getline(in, line); ++i) {
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string Tmux::property(const std::string& format) const {
    std::string v = command("display-message -p -t t " + quoted(format));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    return v;
}

bool Tmux::wait(const std::function<bool()>& ok, std::chrono::milliseconds timeout) const {
    return eventually(ok, timeout);
}

bool eventually(const std::function<bool()>& ok, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The condition is checked before the deadline, so one that already holds returns at once;
    // otherwise it polls every 20 ms.
    while (!ok()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace vtest
