// The program's terminal: /dev/tty, so that standard output stays the
// program's own, in raw mode on the alternate screen, written without ever
// blocking; handed back as it was found on every way out, signals included.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/fit.h"
#include "console/terminal/frame.h"

namespace con {

class TerminalDevice {
public:
    // The controlling terminal, or null when the program has none.
    static std::unique_ptr<TerminalDevice> open();
    ~TerminalDevice();
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Raw mode, the signal handlers, the alternate screen (where the terminal
    // has one), then `hello` (queries for the terminal's answers).
    void start(const TermCaps& caps, bool alt_screen, std::string_view hello);
    // The caps used for the page printed at the end.
    void set_caps(const TermCaps& caps);

    int input() const { return fd_; }
    // Readable when a signal has left the display something to do.
    int wake() const { return wake_[0]; }
    enum Event : unsigned { resized = 1, resumed = 2 };
    // The events signals have flagged since the last call; empties the wake pipe.
    unsigned take_events();

    using Size = TermSize;
    Size size() const;

    // Output never waits for the terminal. Bytes it does not take at once
    // wait here, in order, and go out as it takes more (`flush`, when poll
    // says the terminal is writable); the signals that hand the terminal back
    // are held off while bytes are written. `page` is the text page now shown
    // (null in a graphics mode), in `look`: it is what the way out prints.
    void show(const uint8_t* page, std::string_view bytes, const PageColours& look = {});
    void write(std::string_view bytes);
    // Writes what the terminal takes now.
    void flush();
    // Bytes the terminal has not yet taken.
    std::size_t waiting() const { return out_.size() - out_sent_; }
    // The window title while a picture is shown: `set` (title.h's title_set)
    // goes out after what waits, the title the terminal had pushed first;
    // empty pops that back. A way out and a suspension pop it too, and a
    // return from the suspension sets it again. For a terminal with a title
    // stack only.
    void title(std::string_view set);
    // Drops what waits: after a suspension the screen is drawn afresh, and
    // the rest of a frame cut off there would only garble it.
    void discard();

    using Clock = std::chrono::steady_clock;
    // Hands the terminal back with `page` (a text page, or null) printed on the
    // main screen, after what waits: all of it goes out unless the terminal
    // takes nothing for a second or `until` passes; the modes are restored in
    // any case. Runs once, whichever way out comes first.
    void finish(const uint8_t* page, Clock::time_point until, const PageColours& look = {});

private:
    TerminalDevice(int fd, int wake_read, int wake_write);

    // Signal handlers: they reach the one started device through `active`.
    static void on_exit_signal(int sig);
    static void on_stop(int sig);
    static void on_continue(int sig);
    static void on_resize(int sig);
    static std::atomic<TerminalDevice*> active;

    // Async-signal-safe; waits for a terminal that takes no bytes until
    // `until`, or a moment where none is given.
    void hand_back(bool print_page);
    void hand_back(bool print_page, Clock::time_point until);
    void queue(std::string_view bytes);  // to go out after what waits
    void put_waiting();                  // with the signals held: flush
    void leave();                        // async-signal-safe: modes off, main screen
    void enter();                        // async-signal-safe: raw mode, alternate screen
    void flag(unsigned event);           // async-signal-safe
    void install_handlers();
    void remove_handlers();

    int fd_;
    int wake_[2];
    termios saved_{};
    termios raw_{};
    TermCaps caps_;
    bool alt_screen_ = true;
    bool started_ = false;
    std::atomic<bool> handed_back_{false};
    std::atomic<bool> suspended_{false};  // stopped by Ctrl-Z, terminal handed back
    std::atomic<unsigned> events_{0};
    std::array<uint8_t, 4000> page_{};
    bool page_valid_ = false;
    PageColours page_look_;
    std::string scratch_;  // reserved at start: the way out allocates nothing
    std::string out_;      // bytes not all taken yet, from out_sent_ on
    std::size_t out_sent_ = 0;
    // Some bytes of what waits have gone out, not all: the terminal may stand
    // inside a sequence.
    std::atomic<bool> partial_{false};
    std::string title_;                  // the title set, for a return from a suspension
    std::atomic<bool> title_on_{false};  // a title pushed, not yet popped
    std::unique_ptr<char[]> signal_stack_;
    struct ::sigaction old_[65] = {};
    bool handled_[65] = {};
};

}  // namespace con
