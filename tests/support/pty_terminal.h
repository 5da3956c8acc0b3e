// A program on a terminal of the test's own: started in a pseudo-terminal
// whose other side is read into libvterm (support/emulator.h), which answers
// the program's queries as a terminal would. The reading may be slowed to a
// link's pace, so that the program meets a terminal that falls behind.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/emulator.h"

namespace vtest {

struct PtyOptions {
    std::string program;
    std::vector<std::string> args = {};
    std::filesystem::path cwd = ".";
    // Added to the test's environment, whose VORK_* settings are dropped;
    // TERM is xterm-256color unless given here.
    std::map<std::string, std::string> env = {};
    int rows = 30, cols = 100;
    // How fast the terminal reads the program's output; 0 for as fast as it comes.
    std::size_t bytes_per_second = 0;
    // A terminal that draws the East Asian "ambiguous" glyphs two columns wide.
    bool ambiguous_wide = false;
    // The terminal's answers reach the program no sooner than this after the
    // start: a link with a long round trip.
    std::chrono::milliseconds answers_from{0};
    // Each batch of answers goes back in two pieces, its first ESC alone and
    // the rest this long after: a link that splits an answer.
    std::chrono::milliseconds answers_split{0};
};

class PtyTerminal {
public:
    using Clock = std::chrono::steady_clock;

    explicit PtyTerminal(const PtyOptions& options);
    // Ends a program still running (SIGKILL) and the reading.
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    pid_t pid() const { return pid_; }
    // Typed keys: the bytes the terminal sends for them.
    void type(const std::string& bytes);
    // Pasted text, as much as the program takes within the timeout: false
    // if it stopped taking it.
    bool paste(const std::string& bytes,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Stops reading the program's output (a terminal that has fallen far
    // behind), or reads on.
    void hold(bool held) { held_ = held; }
    // Bytes the program has written that the terminal has not read yet, as
    // far as the pseudo-terminal tells (a few KB at most).
    std::size_t unread() const;

    // Runs `look` on the emulator with the reading held still.
    void look(const std::function<void(const Emulator&)>& look) const;
    // The text of a row, 0-based, trailing blanks cut.
    std::string row(int n) const;
    // Waits until `ok` holds of the emulator, looking each time the terminal
    // has read more (and now and then besides); false after the timeout.
    bool wait_for(const std::function<bool(const Emulator&)>& ok,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    bool wait_for_text(const std::string& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // Everything the program wrote to the terminal so far, as read.
    std::string received() const;
    // With answers_split: the longest an answer's ESC has stood alone before
    // its rest left (or until now, while it stands alone), as measured. A
    // loaded machine may make it far longer than answers_split: a test whose
    // premise is that time checks it.
    std::chrono::milliseconds longest_split() const;

    // The program's peak resident set so far (VmHWM), 0 once it has ended.
    // The kernel's own count for the process (wait4's ru_maxrss) would
    // include the test's memory, copied at the fork before the exec.
    long peak_rss_kb() const;

    struct End {
        int status = -1;       // the exit status, or 128 + signal
        long peak_rss_kb = 0;  // the last peak_rss_kb() the terminal saw
        long page_faults = 0;  // minor page faults
    };
    // Waits for the program to end and for its last bytes to be read.
    std::optional<End> wait_end(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    void read_loop(std::size_t bytes_per_second, Clock::time_point answers_from,
                   std::chrono::milliseconds answers_split);

    int cols_;
    pid_t pid_ = -1;
    int master_ = -1;
    Emulator emulator_;
    std::string received_;
    mutable std::mutex mutex_;  // the emulator and received_
    // Told each time the terminal has read more.
    mutable std::condition_variable fed_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    std::atomic<bool> drained_{false};  // the program's side is closed, all read
    std::atomic<long> peak_rss_kb_{0};  // seen by the reading, each tick
    std::atomic<bool> reaped_{false};
    // What goes back to the program, answers and typed keys, in the order a
    // terminal sends them: held while the terminal reads (its answers are
    // made then), and while anything is written back. While an answer is on
    // its way in two pieces, typed keys wait behind it.
    mutable std::mutex link_mutex_;
    bool splitting_ = false;
    std::string typed_;
    std::optional<Clock::time_point> esc_sent_;  // split: when the ESC went alone
    Clock::duration longest_split_{};
    std::optional<End> end_;
    std::thread reader_;
};

// The screen's 25 rows of 80 cells as text, for messages.
std::string screen_text(const Emulator& e);

}  // namespace vtest
