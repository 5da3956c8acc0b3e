// The terminal display's frames: drawn at their pace, never waiting for the
// terminal, and the display made for the terminal the program started from.
#include "console/terminal/display.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "console/os/exitcodes.h"
#include "console/terminal/addressing.h"
#include "console/terminal/caps.h"
#include "console/terminal/device.h"
#include "console/terminal/frame.h"
#include "console/terminal/pace.h"
#include "console/terminal/probe.h"
#include "console/terminal/sixel.h"
#include "console/terminal/termdisplay.h"
#include "console/terminal/title.h"

namespace con {

using std::chrono::milliseconds;
using namespace pace;

TerminalDisplay::TerminalDisplay(std::unique_ptr<TerminalDevice> dev, const TermCaps& caps,
                                 std::string_view typed_charset, TermProbe probe)
    : dev_(std::move(dev)),
      caps_(caps),
      decoder_(typed_charset),
      probe_(std::move(probe)),
      painter_(Clock::now()),
      answers_overdue_(Clock::now() + answer_grace) {
    size_ = dev_->size();
}

void TerminalDisplay::present(const Machine& m) {
    due_ = &m;
    pump(m, 0);
}

std::optional<KeyPress> TerminalDisplay::poll_key(const Machine& m) {
    pump(m, 0);
    return take_key();
}

KeyPress TerminalDisplay::wait_key(const Machine& m) {
    for (;;) {
        if (auto k = take_key()) return *k;
        pump(m, next_timeout(m, Clock::time_point::max()));
    }
}

void TerminalDisplay::sleep(const Machine& m, unsigned ms) {
    const auto until = Clock::now() + milliseconds(ms);
    present(m);
    for (auto now = Clock::now(); now < until; now = Clock::now()) pump(m, next_timeout(m, until));
}

void TerminalDisplay::finish(const Machine& m) {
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

bool TerminalDisplay::terminal_ready() {
    if (dev_->waiting() > 0) return false;
    const auto now = Clock::now();
    std::erase_if(fences_, [&](Clock::time_point overdue) { return overdue <= now; });
    return fences_.size() < frames_in_flight;
}

int TerminalDisplay::next_timeout(const Machine& m, Clock::time_point until) const {
    Clock::time_point next = until;
    const bool blinks = painter_.blinking() && m.mode() == mode_text;
    if (dev_->waiting() > 0) {
        // Nothing to draw before the terminal takes more.
    } else if (fences_.size() >= frames_in_flight) {
        if (due_ || blinks)
            next = std::min(next, *std::min_element(fences_.begin(), fences_.end()));
    } else {
        if (due_) next = std::min(next, last_draw_ + frame_time);
        if (blinks) next = std::min(next, std::max(painter_.next_blink(), last_draw_ + frame_time));
    }
    if (decoder_.pending()) next = std::min(next, esc_deadline_);
    if (next == Clock::time_point::max()) return -1;
    auto left = std::chrono::ceil<milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

void TerminalDisplay::pump(const Machine& m, int timeout_ms) {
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

void TerminalDisplay::forget_screen() {
    painter_.forget();
    redraw_ = true;
}

void TerminalDisplay::draw(const Machine& m) {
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

void TerminalDisplay::send(const uint8_t* page) {
    if (!answers_due_ && answers_status_ && !out_.empty()) {
        out_ += status_query;
        fences_.push_back(Clock::now() + answer_grace + out_.size() * slowest_link_byte);
    }
    dev_->show(page, out_, painter_.page_colours());
}

void TerminalDisplay::title(std::string_view name, std::string_view pack) {
    // Where the old title cannot be put back, none is set: it would stay
    // after the program, naming a picture no longer shown.
    if (!caps_.title_stack) return;
    dev_->title(name.empty() ? std::string() : title_set(title_text(name, pack, caps_.utf8)));
}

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
