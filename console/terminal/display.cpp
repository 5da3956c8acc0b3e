#include "console/terminal/display.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/os/exitcodes.h"
#include "console/terminal/addressing.h"
#include "console/terminal/caps.h"
#include "console/terminal/device.h"
#include "console/terminal/frame.h"
#include "console/terminal/keys.h"
#include "console/terminal/pace.h"
#include "console/terminal/painter.h"
#include "console/terminal/probe.h"
#include "console/terminal/sixel.h"

namespace con {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using namespace pace;

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(std::unique_ptr<TerminalDevice> dev, const TermCaps& caps,
                    std::string_view typed_charset, TermProbe probe)
        : dev_(std::move(dev)),
          caps_(caps),
          decoder_(typed_charset),
          probe_(std::move(probe)),
          painter_(Clock::now()),
          answers_overdue_(Clock::now() + answer_grace) {
        size_ = dev_->size();
    }

    // Never waits for the terminal: the frame is drawn now if the cap and
    // the terminal allow, else later from the machine as it then is.
    void present(const Machine& m) override {
        due_ = &m;
        pump(m, 0);
    }

    bool has_keyboard() const override { return true; }

    std::optional<KeyPress> poll_key(const Machine& m) override {
        pump(m, 0);
        return take_key();
    }

    KeyPress wait_key(const Machine& m) override {
        for (;;) {
            if (auto k = take_key()) return *k;
            pump(m, next_timeout(m, Clock::time_point::max()));
        }
    }

    void sleep(const Machine& m, unsigned ms) override {
        const auto until = Clock::now() + milliseconds(ms);
        present(m);
        for (auto now = Clock::now(); now < until; now = Clock::now())
            pump(m, next_timeout(m, until));
    }

    void beep() override { dev_->write("\a"); }

    void finish(const Machine& m) override {
        const auto until = Clock::now() + finish_wait;
        // The answers the terminal owes must not outlive the program, or the
        // shell would read them as typing: the start's (a link with a long
        // round trip brings them after the first frames, or after a quick
        // end) and the frames'. They come once the terminal has read what is
        // on its way, however slowly, unless they are overdue.
        for (auto now = Clock::now(); answers_owed(now) && now < until; now = Clock::now()) {
            const auto left = std::chrono::ceil<milliseconds>(until - now).count();
            if (!wait_terminal(static_cast<int>(std::min<long long>(left, 100)))) break;
        }
        dev_->finish(m.mode() == mode_text ? m.textpage() : nullptr, until, page_colours(m.vga()));
    }

private:
    // The terminal's answers to the start's queries must not outlive the
    // program, or the shell would read them as typing. They end with the
    // device attributes, which every terminal sends; give them a moment.
    void await_answers() {
        const auto until = Clock::now() + milliseconds(answer_wait_ms);
        while (answers_due_) {
            const auto left = std::chrono::ceil<milliseconds>(until - Clock::now()).count();
            if (left <= 0) break;
            pollfd fd{dev_->input(), POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
            if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) break;  // no terminal, no answers
            if (fd.revents & POLLIN) read_input();
        }
    }

    // Whether the terminal owes answers that are not yet overdue; forgets
    // those that are.
    bool answers_owed(Clock::time_point now) {
        std::erase_if(fences_, [&](Clock::time_point overdue) { return overdue <= now; });
        return (answers_due_ && now < answers_overdue_) || !fences_.empty();
    }

    std::optional<KeyPress> take_key() {
        if (keys_.empty()) return std::nullopt;
        KeyPress k = keys_.front();
        keys_.pop_front();
        return k;
    }

    // Waits up to timeout_ms for the terminal to answer or take more bytes,
    // and takes what came; false when the terminal is gone.
    bool wait_terminal(int timeout_ms) {
        pollfd fd{dev_->input(), static_cast<short>(POLLIN | (dev_->waiting() ? POLLOUT : 0)), 0};
        if (::poll(&fd, 1, timeout_ms) <= 0) return true;
        if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
        if (fd.revents & POLLOUT) dev_->flush();
        if (fd.revents & POLLIN) read_input();
        return true;
    }

    // Whether the terminal can take a new frame: the last has left the
    // program, and few enough are unanswered.
    bool terminal_ready() {
        if (dev_->waiting() > 0) return false;
        const auto now = Clock::now();
        std::erase_if(fences_, [&](Clock::time_point overdue) { return overdue <= now; });
        return fences_.size() < frames_in_flight;
    }

    // Milliseconds until the next thing to do: a frame held back by the cap,
    // a blink, held input timing out (a lone Esc becoming a key), an answer
    // becoming overdue while a frame waits for it, or `until`. The terminal
    // taking more bytes or answering wakes the wait besides. -1: nothing to
    // wait for.
    int next_timeout(const Machine& m, Clock::time_point until) const {
        Clock::time_point next = until;
        const bool blinks = painter_.blinking() && m.mode() == mode_text;
        if (dev_->waiting() > 0) {
            // Nothing to draw before the terminal takes more.
        } else if (fences_.size() >= frames_in_flight) {
            if (due_ || blinks)
                next = std::min(next, *std::min_element(fences_.begin(), fences_.end()));
        } else {
            if (due_) next = std::min(next, last_draw_ + frame_time);
            if (blinks)
                next = std::min(next, std::max(painter_.next_blink(), last_draw_ + frame_time));
        }
        if (decoder_.pending()) next = std::min(next, esc_deadline_);
        if (next == Clock::time_point::max()) return -1;
        auto left = std::chrono::ceil<milliseconds>(next - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }

    // Waits up to timeout_ms for input or a signal's errand, then does all
    // that has come due.
    void pump(const Machine& m, int timeout_ms) {
        const short out = dev_->waiting() ? POLLOUT : 0;
        pollfd fds[2] = {{dev_->input(), static_cast<short>(POLLIN | out), 0},
                         {dev_->wake(), POLLIN, 0}};
        int n = ::poll(fds, 2, timeout_ms);
        if (n > 0 && fds[1].revents) {
            unsigned ev = dev_->take_events();
            if (ev & TerminalDevice::resized) size_ = dev_->size();
            if (ev & TerminalDevice::resumed) {
                // Handed back meanwhile: the rest of a frame cut off is of no
                // use, and answers may have gone to whoever read the terminal.
                dev_->discard();
                fences_.clear();
            }
            if (ev) forget_screen();
        }
        if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) hung_up();
        if (n > 0 && (fds[0].revents & POLLOUT)) dev_->flush();
        if (n > 0 && (fds[0].revents & POLLIN)) read_input();
        if (redraw_) due_ = &m;
        const auto now = Clock::now();
        // Bytes that came while this process was not running came in time:
        // a program starved past the deadline takes them before it gives up
        // on the rest of a sequence, so an answer sent whole is never a key.
        if (decoder_.pending() && now >= esc_deadline_) read_input();
        if (decoder_.pending() && now >= esc_deadline_) {
            std::vector<TermInput> in;
            decoder_.timeout(in);
            take_input(in);
        }
        if (now - last_draw_ < frame_time) return;  // the cap holds for blinks too
        const bool blink_due =
            painter_.blinking() && m.mode() == mode_text && now >= painter_.next_blink();
        if ((due_ || blink_due) && terminal_ready()) draw(due_ ? *due_ : m);
    }

    // The terminal is gone: end as a hangup ends a program, even one that
    // was told to ignore hangups (it could never read a key again).
    [[noreturn]] void hung_up() {
        ::raise(SIGHUP);
        std::exit(exit_failure);
    }

    // Takes in all the terminal has sent, up to a turn's worth: keys past
    // a full keyboard buffer are dropped here, not left unread, so that the
    // answers and a Ctrl-C behind a long paste still come through.
    void read_input() {
        char buf[4096];
        std::vector<TermInput> in;
        std::size_t taken = 0;
        while (taken < input_turn) {
            const ssize_t n = ::read(dev_->input(), buf, sizeof buf);
            if (n <= 0) break;
            taken += static_cast<std::size_t>(n);
            in.clear();
            decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), in);
            take_input(in);
        }
        if (decoder_.pending() && taken > 0) {  // the deadline runs from the last byte
            const auto now = Clock::now();
            esc_deadline_ = now + milliseconds(decoder_.wait_ms(answers_owed(now)));
        }
    }

    void take_key_pressed(KeyPress k) {
        // Ctrl-C as a terminal that reports keys in full sends it: it ends the
        // program as the byte does through the tty, however full the buffer.
        if (k.code == 3 && k.scan == 0) {
            ::raise(SIGINT);
            return;
        }
        if (keys_.size() < keyboard_buffer) {
            keys_.push_back(k);
            return;
        }
        const auto now = Clock::now();
        if (now - last_overflow_beep_ >= overflow_beep_gap) {
            last_overflow_beep_ = now;
            beep();
        }
    }

    void take_input(const std::vector<TermInput>& in) {
        for (const TermInput& t : in) {
            if (t.kind == TermInput::Kind::key) {
                take_key_pressed(t.key);
            } else if (t.kind == TermInput::Kind::attributes) {
                answers_due_ = false;
            } else if (t.kind == TermInput::Kind::cursor_report) {
                take_probe_answer(t.row, t.col);
            } else if (t.kind == TermInput::Kind::status_report) {
                // Before the start's last answer: the start's own question.
                if (answers_due_)
                    answers_status_ = true;
                else if (!fences_.empty())
                    fences_.pop_front();
            } else if (t.mode == sync_mode && (t.value == 1 || t.value == 2) && !caps_.sync) {
                caps_.sync = true;
                dev_->set_caps(caps_);
            }
        }
    }

    // An answer to the probe: the frames from now on use what it tells. An
    // answer that comes after the first frame (a long round trip) and finds
    // glyphs two columns wide has the page drawn again at once: the glyphs
    // drawn one column apart have rubbed each other out.
    void take_probe_answer(int row, int col) {
        const std::bitset<256> wide = caps_.wide;
        if (!probe_.take(row, col, caps_)) return;
        dev_->set_caps(caps_);
        if (caps_.wide != wide) forget_screen();
    }

    // Whatever the terminal shows now, the next frame draws it all again,
    // and soon, whether or not the machine changes.
    void forget_screen() {
        painter_.forget();
        redraw_ = true;
    }

    // Shows the machine as it is now.
    void draw(const Machine& m) {
        // The first frame waits a moment for the probe's answers, so that it
        // goes out in the fewest bytes; later answers count from when they come.
        if (!first_drawn_) {
            first_drawn_ = true;
            await_answers();
        }
        const auto now = Clock::now();
        last_draw_ = now;
        due_ = nullptr;
        redraw_ = false;
        out_.clear();
        send(painter_.paint(m, now, size_, caps_, out_));
    }

    // The frame in out_ goes to the terminal, with the question whose answer
    // says it was read, where the terminal answers it (it did at the start,
    // before its last answer there). A frame with nothing in it asks nothing.
    void send(const uint8_t* page) {
        if (!answers_due_ && answers_status_ && !out_.empty()) {
            out_ += status_query;
            fences_.push_back(Clock::now() + answer_grace + out_.size() * slowest_link_byte);
        }
        dev_->show(page, out_, painter_.page_colours());
    }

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

}  // namespace

std::unique_ptr<Display> make_terminal_display(const TerminalOptions& s) {
    auto dev = TerminalDevice::open();
    if (!dev)
        throw RunEnd{std::string(program_invocation_short_name) +
                         " needs a terminal; set VORK_DISPLAY=window for a window, or run it "
                         "headless with a key script: VORK_DISPLAY=headless VORK_KEYS=FILE",
                     1, true};
    const TermEnv env = term_env();
    // Refused before a byte is sent: such a terminal would print every frame.
    if (const std::string why = cursor_refusal(env.term, terminfo_dirs()); !why.empty())
        throw RunEnd{why + "; use another terminal, or set VORK_DISPLAY=window", 1};
    TermCaps caps = detect_caps(s.colours, env);
    // The sixel module, and libchafa with it, is loaded only where sixel
    // would be chosen.
    const bool sixel =
        detect_graphics(s.graphics, env, true) == TermGraphics::sixel && sixel_available();
    caps.graphics = detect_graphics(s.graphics, env, sixel);
    const bool linux_console = is_linux_console(env);
    // Asks whether synchronized update is there (not the Linux console, which
    // would print the query), then the probe, then for the status (whether the
    // frames' question is answered), then for the device attributes that
    // close the answers; they come in with the keys.
    TermProbe probe(caps.utf8);
    std::string hello = linux_console ? "" : "\x1b[?2026$p";
    hello += probe.request();
    hello += status_query;
    hello += "\x1b[c";
    dev->start(caps, !linux_console, hello);
    // Typing comes in the character set the screen is written in: UTF-8 where
    // the glyphs go out in UTF-8, which includes the plain C locale (it says
    // nothing of the terminal, and terminals today send UTF-8: read as code
    // page 437 bytes, a typed é would be two wrong glyphs); else the locale's.
    const std::string typed_charset = caps.utf8 ? "UTF-8" : env.codeset;
    return std::make_unique<TerminalDisplay>(std::move(dev), caps, typed_charset, std::move(probe));
}

}  // namespace con
