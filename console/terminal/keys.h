// Keys from a terminal: the bytes terminals send for keys (plain characters in
// UTF-8, and the CSI and SS3 sequences of xterm, VTE, kitty, tmux, rxvt and the
// Linux console, with modifiers) turned into the PC's key codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc/display.h"

namespace con {

// What the terminal sent: a key, or its answer to a query: a mode report
// (DECRQM), its device attributes (DA1), which it sends after all earlier
// answers, or where its cursor is (a cursor position report, CPR).
struct TermInput {
    enum class Kind : uint8_t { key, mode_report, attributes, cursor_report };
    Kind kind = Kind::key;
    KeyPress key;
    int mode = 0;   // mode_report: the mode asked about
    int value = 0;  // 0 unknown, 1 set, 2 reset, 3 always set, 4 always reset
    int row = 0, col = 0;  // cursor_report: 1-based
};

class KeyDecoder {
public:
    // On a terminal that is not UTF-8, bytes from 128 up are code page 437 codes.
    explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

    // Decodes bytes as they were read; a sequence split across reads waits for
    // the rest. Decoded input is appended to out.
    void feed(std::string_view bytes, std::vector<TermInput>& out);
    // Whether bytes are held back, waiting for the rest of a sequence.
    bool pending() const { return !held_.empty(); }
    // No more bytes came within the lone-Esc time: a held Esc is the Esc key,
    // an unfinished sequence is dropped.
    void timeout(std::vector<TermInput>& out);

    // How long a lone Esc waits for the rest of a sequence.
    static constexpr int esc_timeout_ms = 30;

private:
    // Decodes one item at the front of h; returns the bytes it used, 0 when
    // more bytes are needed (never when `final`).
    std::size_t decode(std::string_view h, std::vector<TermInput>& out, bool final);

    bool utf8_;
    std::string held_;
    bool skipping_ = false;  // inside an over-long sequence, dropping to its end
};

}  // namespace con
