// Keys from a terminal: the bytes terminals send for keys (plain characters in
// the locale's character set, and the CSI and SS3 sequences of xterm, VTE,
// kitty, tmux, rxvt and the Linux console, with modifiers) turned into the PC's
// key codes. What a terminal sends that is no key (control strings such as a
// window title or an answer to a query, mouse reports) is taken whole and dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc/display.h"

namespace con {

// What the terminal sent: a key, or its answer to a query: a mode report
// (DECRQM), its device attributes (DA1), which it sends after all earlier
// answers, where its cursor is (a cursor position report, CPR), or its
// status (DSR), which says it has read everything sent before the question.
struct TermInput {
    enum class Kind : uint8_t { key, mode_report, attributes, cursor_report, status_report };
    Kind kind = Kind::key;
    KeyPress key;
    int mode = 0;          // mode_report: the mode asked about
    int value = 0;         // 0 unknown, 1 set, 2 reset, 3 always set, 4 always reset
    int row = 0, col = 0;  // cursor_report: 1-based
};

namespace keys {
struct Parsed;
class TypedCharset;
enum class Inside : uint8_t;
}  // namespace keys

class KeyDecoder {
public:
    // `charset`: what typed characters beyond ASCII come in, as the locale names
    // it. UTF-8, and code page 437 (IBM437, CP437) as its own bytes, are read
    // directly; any other character set glibc knows is converted to code page
    // 437. Characters code page 437 lacks are dropped, and so is every byte
    // beyond ASCII of a character set glibc does not know.
    explicit KeyDecoder(std::string_view charset = "UTF-8");
    ~KeyDecoder();
    KeyDecoder(KeyDecoder&&) noexcept;
    KeyDecoder& operator=(KeyDecoder&&) noexcept;

    // Decodes bytes as they were read; a sequence split across reads waits for
    // the rest. Decoded input is appended to out.
    void feed(std::string_view bytes, std::vector<TermInput>& out);
    // Whether bytes are held back, waiting for the rest of a sequence, or a
    // control string is being dropped as it comes.
    bool pending() const;
    // How long to wait for more bytes before timeout(): the lone-Esc time, or
    // inside a control string the longer string time; either at least the
    // answer time while the terminal owes an answer to a question.
    int wait_ms(bool answer_owed = false) const;
    // No more bytes came within wait_ms(): a held Esc is the Esc key, an
    // introducer alone is Alt with its key, an unfinished sequence is dropped,
    // and a control string whose end never came is given up: what came of it
    // is dropped, and bytes after this are keys again.
    void timeout(std::vector<TermInput>& out);

    // How long a lone Esc waits for the rest of a sequence.
    static constexpr int esc_timeout_ms = 30;
    // How long a control string waits for its next bytes. A terminal writes
    // a string in one go, so its pieces come close together even when split
    // across reads or network packets; longer than the lone-Esc time so that
    // a slow link does not spill a string's tail as keys, short enough that a
    // string that never ends (a typed Alt+] with a key after it in the same
    // read starts one) leaves the keyboard dead for only a moment.
    static constexpr int string_timeout_ms = 500;
    // How long held bytes wait while an answer is owed: a link may split an
    // answer anywhere, its ESC alone in one packet, and a slow or busy one
    // by far more than the lone-Esc time. An answer that comes ends the wait
    // at once (an Esc key before it is then read as such), so only an Esc
    // typed while the answer is late waits this long.
    static constexpr int answer_timeout_ms = 1000;

private:
    // The one parser that fits the front of h, for where the decoder stands.
    keys::Parsed step(std::string_view h, bool final) const;
    void take(const keys::Parsed& p, std::vector<TermInput>& out);

    std::unique_ptr<keys::TypedCharset> charset_;
    std::string held_;
    keys::Inside inside_;
};

}  // namespace con
