// What the terminal sends, taken in: keys for the PC's keyboard, the
// answers to the start's queries and to each frame's question, the probe's
// answers, and its hanging up.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "console/os/exitcodes.h"
#include "console/terminal/pace.h"
#include "console/terminal/termdisplay.h"

namespace con {

using std::chrono::milliseconds;
using namespace pace;

void TerminalDisplay::await_answers() {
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

bool TerminalDisplay::answers_owed(Clock::time_point now) {
    std::erase_if(fences_, [&](Clock::time_point overdue) { return overdue <= now; });
    return (answers_due_ && now < answers_overdue_) || !fences_.empty();
}

std::optional<KeyPress> TerminalDisplay::take_key() {
    if (keys_.empty()) return std::nullopt;
    KeyPress k = keys_.front();
    keys_.pop_front();
    return k;
}

bool TerminalDisplay::wait_terminal(int timeout_ms) {
    pollfd fd{dev_->input(), static_cast<short>(POLLIN | (dev_->waiting() ? POLLOUT : 0)), 0};
    if (::poll(&fd, 1, timeout_ms) <= 0) return true;
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    if (fd.revents & POLLOUT) dev_->flush();
    if (fd.revents & POLLIN) read_input();
    return true;
}

void TerminalDisplay::hung_up() {
    ::raise(SIGHUP);
    std::exit(exit_failure);
}

void TerminalDisplay::read_input() {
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

void TerminalDisplay::take_key_pressed(KeyPress k) {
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

void TerminalDisplay::take_input(const std::vector<TermInput>& in) {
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

void TerminalDisplay::take_probe_answer(int row, int col) {
    const std::bitset<256> wide = caps_.wide;
    if (!probe_.take(row, col, caps_)) return;
    dev_->set_caps(caps_);
    if (caps_.wide != wide) forget_screen();
}

}  // namespace con
