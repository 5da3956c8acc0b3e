// A program on a pseudo-terminal of its own, as a terminal emulator starts
// it, with the test in the emulator's place: it reads the program's output
// when it likes, or stops reading, and types keys.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace vtest {

class PtyRun {
public:
    // Starts `program` in `cwd` with the terminal display, 100x30, in the
    // pty's default (cooked) modes; standard output and error go to files.
    PtyRun(const std::string& program, const std::filesystem::path& cwd,
           const std::map<std::string, std::string>& env = {});
    ~PtyRun();  // a program still running is killed
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    pid_t pid() const { return pid_; }
    // The terminal's modes as they were before the program started.
    const termios& modes_before() const { return before_; }
    termios modes_now() const;

    // Reads the program's output until it holds `text`; false after `timeout`.
    bool read_until(const std::string& text, std::chrono::milliseconds timeout);
    const std::string& output() const { return seen_; }
    // Fills the terminal's output buffer, as a terminal that stops reading
    // leaves it: from now on the program cannot write a byte.
    void fill_output();
    // Types bytes at the keyboard.
    void type(const std::string& bytes);
    // Waits for the program's end: its exit status, or 128 + the signal that
    // ended it, or -1 while it is still running after `timeout`.
    int wait(std::chrono::milliseconds timeout);

private:
    int master_ = -1;
    int slave_ = -1;  // the test's own hold on the terminal side
    pid_t pid_ = -1;
    termios before_{};
    std::string seen_;
};

}  // namespace vtest
