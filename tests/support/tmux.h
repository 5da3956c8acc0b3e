// A real terminal for end-to-end runs: a tmux server of the test's own (own
// socket, fixed size), a shell in its one pane, keys sent and the pane read.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace vtest {

class Tmux {
public:
    // Whether tmux is installed at all.
    static bool available();

    // Starts bash in `dir` in a cols x rows pane, with none of the test's
    // VORK_* settings in its environment.
    Tmux(const std::filesystem::path& dir, int cols = 100, int rows = 30);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // A tmux command with its arguments, already quoted for the shell; its output.
    std::string command(const std::string& args) const;
    // Keys as send-keys names them ("Escape", "C-c"), or literal text.
    void keys(const std::string& names) const { command("send-keys -t t " + names); }
    void type(const std::string& text) const;  // literal text, then Enter
    // The pane's text, one line per row; with colours as SGR sequences.
    std::string screen(bool colours = false) const;
    std::string row(int n) const;  // 0-based, trailing blanks cut
    // A pane property in tmux's format language: "#{alternate_on}".
    std::string property(const std::string& format) const;

    // Polls the pane until `ok` holds; false after the timeout.
    bool wait(const std::function<bool()>& ok,
              std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
    bool wait_for_text(const std::string& text) const {
        return wait([&] { return screen().find(text) != std::string::npos; });
    }

private:
    std::string socket_;
};

// Polls until `ok` holds; false after the timeout.
bool eventually(const std::function<bool()>& ok,
                std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Single quotes for the shell.
std::string quoted(const std::string& s);

}  // namespace vtest

// Skips the test where tmux is not installed.
#define NEED_TMUX() \
    if (!vtest::Tmux::available()) GTEST_SKIP() << "tmux is not installed"
