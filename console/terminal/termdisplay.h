// The terminal display's class, whose parts stand in two sources: the
// frames and their pace (display.cpp), and what the terminal sends, keys and
// answers (display_input.cpp). Only those two include this; the rest of the
// program makes the display through display.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc/display.h"
#include "console/terminal/caps.h"
#include "console/terminal/device.h"
#include "console/terminal/keys.h"
#include "console/terminal/painter.h"
#include "console/terminal/probe.h"

namespace con {

class TerminalDisplay final : public Display {
public:
    using Clock = std::chrono::steady_clock;

    TerminalDisplay(std::unique_ptr<TerminalDevice> dev, const TermCaps& caps,
                    std::string_view typed_charset, TermProbe probe);

    // Never waits for the terminal: the frame is drawn now if the cap and
    // the terminal allow, else later from the machine as it then is.
    void present(const Machine& m) override;

    std::optional<KeyPress> poll_key(const Machine& m) override;
    bool has_keyboard() const override { return true; }
    KeyPress wait_key(const Machine& m) override;
    void sleep(const Machine& m, unsigned ms) override;
    void beep() override { dev_->write("\a"); }
    void title(std::string_view name, std::string_view pack) override;
    void finish(const Machine& m) override;

private:
    // The terminal's answers to the start's queries must not outlive the
    // program, or the shell would read them as typing. They end with the
    // device attributes, which every terminal sends; give them a moment.
    void await_answers();

    // Whether the terminal owes answers that are not yet overdue; forgets
    // those that are.
    bool answers_owed(Clock::time_point now);

    std::optional<KeyPress> take_key();
    // Waits up to timeout_ms for the terminal to answer or take more bytes,
    // and takes what came; false when the terminal is gone.
    bool wait_terminal(int timeout_ms);

    // Whether the terminal can take a new frame: the last has left the
    // program, and few enough are unanswered.
    bool terminal_ready();

    // Milliseconds until the next thing to do: a frame held back by the cap,
    // a blink, held input timing out (a lone Esc becoming a key), an answer
    // becoming overdue while a frame waits for it, or `until`. The terminal
    // taking more bytes or answering wakes the wait besides. -1: nothing to
    // wait for.
    int next_timeout(const Machine& m, Clock::time_point until) const;

    // Waits up to timeout_ms for input or a signal's errand, then does all
    // that has come due.
    void pump(const Machine& m, int timeout_ms);

    // The terminal is gone: end as a hangup ends a program, even one that
    // was told to ignore hangups (it could never read a key again).
    [[noreturn]] void hung_up();

    // Takes in all the terminal has sent, up to a turn's worth: keys past
    // a full keyboard buffer are dropped here, not left unread, so that the
    // answers and a Ctrl-C behind a long paste still come through.
    void read_input();

    void take_key_pressed(KeyPress k);
    void take_input(const std::vector<TermInput>& in);

    // An answer to the probe: the frames from now on use what it tells. An
    // answer that comes after the first frame (a long round trip) and finds
    // glyphs two columns wide has the page drawn again at once: the glyphs
    // drawn one column apart have rubbed each other out.
    void take_probe_answer(int row, int col);

    // Whatever the terminal shows now, the next frame draws it all again,
    // and soon, whether or not the machine changes.
    void forget_screen();

    // Shows the machine as it is now.
    void draw(const Machine& m);

    // The frame in out_ goes to the terminal, with the question whose answer
    // says it was read, where the terminal answers it (it did at the start,
    // before its last answer there). A frame with nothing in it asks nothing.
    void send(const uint8_t* page);

    std::unique_ptr<TerminalDevice> dev_;
    TermCaps caps_;
    KeyDecoder decoder_;
    std::deque<KeyPress> keys_;
    TermProbe probe_;
    bool answers_due_ = true;  // queries sent, the terminal's last answer not yet in
    bool first_drawn_ = false;
    TerminalDevice::Size size_;
    TermPainter painter_;
    std::string out_;
    const Machine* due_ = nullptr;  // presented, not drawn: the cap or the terminal held it back
    bool redraw_ = false;           // the screen is forgotten: the next pump makes a frame due
    std::deque<Clock::time_point> fences_;  // frames not yet answered for: when each is overdue
    bool answers_status_ = false;           // the start's status question was answered
    Clock::time_point last_overflow_beep_{};
    Clock::time_point last_draw_{};
    Clock::time_point answers_overdue_;  // the start's answers are taken as lost
    Clock::time_point esc_deadline_{};
};

}  // namespace con
