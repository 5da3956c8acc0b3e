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

#include "console/terminal/caps.h"
#include "console/terminal/device.h"
#include "console/terminal/frame.h"
#include "console/terminal/graphics.h"
#include "console/terminal/sixel.h"
#include "console/terminal/keys.h"
#include "console/terminal/probe.h"

namespace con {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The VGA's pace: 70 frames a second, blinking characters change every 16.
constexpr auto frame_time = std::chrono::microseconds(1'000'000 / 70);
constexpr auto blink_time = std::chrono::microseconds(16 * 1'000'000 / 70);

constexpr int sync_mode = 2026;
constexpr int answer_wait_ms = 100;

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(std::unique_ptr<TerminalDevice> dev, const TermCaps& caps,
                    std::string_view typed_charset, TermProbe probe)
        : dev_(std::move(dev)),
          caps_(caps),
          decoder_(typed_charset),
          probe_(std::move(probe)),
          epoch_(Clock::now()) {
        size_ = dev_->size();
    }

    void present(const Machine& m) override {
        due_ = &m;
        if (Clock::now() - last_draw_ >= frame_time) draw(m);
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
        await_answers();
        dev_->finish(m.mode() == mode_text ? m.textpage() : nullptr);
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

    std::optional<KeyPress> take_key() {
        if (keys_.empty()) return std::nullopt;
        KeyPress k = keys_.front();
        keys_.pop_front();
        return k;
    }

    // Milliseconds until the next thing to do: a frame held back by the cap,
    // a blink, held input timing out (a lone Esc becoming a key), or `until`.
    // -1: nothing to wait for.
    int next_timeout(const Machine& m, Clock::time_point until) const {
        Clock::time_point next = until;
        if (due_) next = std::min(next, last_draw_ + frame_time);
        if (blinking_ && m.mode() == mode_text)
            next = std::min(next, std::max(next_blink_, last_draw_ + frame_time));
        if (decoder_.pending()) next = std::min(next, esc_deadline_);
        if (next == Clock::time_point::max()) return -1;
        auto left = std::chrono::ceil<milliseconds>(next - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }

    // Waits up to timeout_ms for input or a signal's errand, then does all
    // that has come due.
    void pump(const Machine& m, int timeout_ms) {
        pollfd fds[2] = {{dev_->input(), POLLIN, 0}, {dev_->wake(), POLLIN, 0}};
        int n = ::poll(fds, 2, timeout_ms);
        if (n > 0 && fds[1].revents) {
            unsigned ev = dev_->take_events();
            if (ev & TerminalDevice::resized) size_ = dev_->size();
            if (ev) {  // whatever the terminal shows now, draw it all again
                shown_ = TermScreen::unknown();
                gfx_.forget();
                small_shown_ = false;
                due_ = &m;
            }
        }
        if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) hung_up();
        if (n > 0 && (fds[0].revents & POLLIN)) read_input();
        const auto now = Clock::now();
        if (decoder_.pending() && now >= esc_deadline_) {
            std::vector<TermInput> in;
            decoder_.timeout(in);
            take_input(in);
        }
        if (now - last_draw_ < frame_time) return;  // the cap holds for blinks too
        if (due_)
            draw(*due_);
        else if (blinking_ && m.mode() == mode_text && now >= next_blink_)
            draw(m);
    }

    // The terminal is gone: end as a hangup ends a program, even one that
    // was told to ignore hangups (it could never read a key again).
    [[noreturn]] void hung_up() {
        ::raise(SIGHUP);
        std::exit(1);
    }

    void read_input() {
        char buf[4096];
        ssize_t n = ::read(dev_->input(), buf, sizeof buf);
        if (n <= 0) return;
        std::vector<TermInput> in;
        decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), in);
        take_input(in);
        if (decoder_.pending()) esc_deadline_ = Clock::now() + milliseconds(decoder_.wait_ms());
    }

    void take_input(const std::vector<TermInput>& in) {
        for (const TermInput& t : in) {
            if (t.kind == TermInput::Kind::key) {
                keys_.push_back(t.key);
            } else if (t.kind == TermInput::Kind::attributes) {
                answers_due_ = false;
            } else if (t.kind == TermInput::Kind::cursor_report) {
                take_probe_answer(t.row, t.col);
            } else if (t.mode == sync_mode && (t.value == 1 || t.value == 2) && !caps_.sync) {
                caps_.sync = true;
                dev_->set_caps(caps_);
            }
        }
    }

    // An answer to the probe: the frames from now on use what it tells. Cells
    // already drawn with a glyph that turns out to take two columns are
    // drawn again.
    void take_probe_answer(int row, int col) {
        const std::bitset<256> wide = caps_.wide;
        if (!probe_.take(row, col, caps_)) return;
        dev_->set_caps(caps_);
        if (caps_.wide != wide) shown_ = TermScreen::unknown();
    }

    bool big_enough() const {
        // A terminal that does not tell its size is taken to be large enough.
        return size_.cols == 0 || size_.rows == 0 ||
               (size_.cols >= screen_cols && size_.rows >= screen_rows);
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
        out_.clear();
        if (m.mode() != mode_text) return draw_graphics(m);
        const uint8_t* vram = m.textpage();

        const auto phase = (now - epoch_) / blink_time;
        TermPage page = page_from_text(vram, phase % 2 == 0);
        next_blink_ = epoch_ + (phase + 1) * blink_time;
        page.cursor_on = m.cursor_visible();
        page.cursor_col = m.cursor_col();
        page.cursor_row = m.cursor_row();
        blinking_ = false;
        for (int i = 0; i < screen_cols * screen_rows && !blinking_; ++i)
            blinking_ = (vram[2 * i + 1] & 0x80) && !glyph_blank(vram[2 * i]);

        if (in_graphics_) {
            // Back from a graphics mode: nothing of the picture may stay.
            gfx_.leave(caps_, out_);
            in_graphics_ = false;
            shown_ = TermScreen::unknown();
        }
        if (!big_enough()) {
            if (!small_shown_) too_small_message();
            dev_->show(vram, out_);
            return;
        }
        if (small_shown_) {
            small_shown_ = false;
            shown_ = TermScreen::unknown();
        }
        encode_frame(shown_, page, caps_, out_);
        dev_->show(vram, out_);
        shown_ = TermScreen::showing(page);
    }

    // A graphics mode, scaled to whatever size the terminal has: the picture
    // needs no 80x25 of it.
    void draw_graphics(const Machine& m) {
        blinking_ = false;
        in_graphics_ = true;
        small_shown_ = false;
        TermSize size = size_;
        if (size.cols <= 0 || size.rows <= 0) size.cols = screen_cols, size.rows = screen_rows;
        gfx_.frame(m.vga(), size, caps_, out_);
        dev_->show(nullptr, out_);
    }

    // In place of the screen while the terminal is too small for it.
    void too_small_message() {
        const std::string msg = "This program needs an 80x25 terminal; this one is " +
                                std::to_string(size_.cols) + "x" + std::to_string(size_.rows);
        out_ += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
        const std::size_t width = static_cast<std::size_t>(std::max(size_.cols, 1));
        for (std::size_t at = 0, row = 1;
             at < msg.size() && row <= static_cast<std::size_t>(size_.rows); at += width, ++row) {
            out_ += "\x1b[" + std::to_string(row) + "H";
            out_ += msg.substr(at, width);
        }
        small_shown_ = true;
        shown_ = TermScreen::unknown();
    }

    std::unique_ptr<TerminalDevice> dev_;
    TermCaps caps_;
    KeyDecoder decoder_;
    std::deque<KeyPress> keys_;
    TermProbe probe_;
    bool answers_due_ = true;  // queries sent, the terminal's last answer not yet in
    bool first_drawn_ = false;
    TerminalDevice::Size size_;
    TermScreen shown_ = TermScreen::unknown();
    GraphicsScreen gfx_;
    bool in_graphics_ = false;  // the last frame drawn was of a graphics mode
    bool small_shown_ = false;
    std::string out_;
    const Machine* due_ = nullptr;  // presented, not yet drawn: the frame cap held it back
    Clock::time_point last_draw_{};
    Clock::time_point epoch_;
    Clock::time_point next_blink_{};
    bool blinking_ = false;
    Clock::time_point esc_deadline_{};
};

}  // namespace

std::unique_ptr<Display> make_terminal_display(const TerminalOptions& s) {
    auto dev = TerminalDevice::open();
    if (!dev)
        throw DisplayError{std::string(program_invocation_short_name) +
                               " needs a terminal; set VORK_DISPLAY=headless for scripted runs",
                           1};
    const TermEnv env = term_env();
    TermCaps caps = detect_caps(s.colours, env);
    // The sixel module, and libchafa with it, is loaded only where sixel
    // would be chosen.
    const bool sixel =
        detect_graphics(s.graphics, env, true) == TermGraphics::sixel && sixel_available();
    caps.graphics = detect_graphics(s.graphics, env, sixel);
    const bool linux_console = is_linux_console(env);
    // Asks whether synchronized update is there (not the Linux console, which
    // would print the query), then the probe, then for the device attributes
    // that close the answers; they come in with the keys.
    TermProbe probe(caps.utf8);
    std::string hello = linux_console ? "" : "\x1b[?2026$p";
    hello += probe.request();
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
