/*
 * Turns a key script's text into a queue of ScriptKey entries, first reading that text from an
 * ordinary file when given a path. Parser walks the text once, left to right, skipping white space
 * and '#' comments. Quoted text becomes one key per character. Any other word becomes a named key,
 * a code:N byte, a lone printable character, or an after:N mark that attaches to the next key
 * pushed. A malformed token throws RunEnd naming its line; load puts the path before any RunEnd
 * message, and read refuses a file that is not ordinary or is larger than max_script_bytes before
 * parsing it.
 */
#include "console/run/keyscript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/pc/cp437.h"
#include "console/pc/pckeys.h"
#include "console/pc/printable.h"

namespace con {

namespace {

// An extended entry is pushed as two bytes, 0 and then its scan code; any other entry is pushed as
// its one byte.
struct NamedKey {
    std::string_view name;
    uint8_t code;  // plain code, or the scan code of an extended key
    bool extended;
};

// Searched in order with same_name, so "esc", "ESC" and "Esc" all give 27.
constexpr NamedKey named_keys[] = {
    {"Esc", 27, false},         {"Enter", 13, false},       {"Tab", 9, false},
    {"Backspace", 8, false},    {"Space", 32, false},       {"Up", scan::up, true},
    {"Down", scan::down, true}, {"Left", scan::left, true}, {"Right", scan::right, true},
    {"PgUp", scan::pgup, true}, {"PgDn", scan::pgdn, true}, {"Home", scan::home, true},
    {"End", scan::end, true},   {"Ins", scan::ins, true},   {"Del", scan::del, true},
    {"F1", scan::f1, true},     {"F2", scan::f2, true},     {"F3", scan::f3, true},
    {"F4", scan::f4, true},     {"F5", scan::f5, true},     {"F6", scan::f6, true},
    {"F7", scan::f7, true},     {"F8", scan::f8, true},     {"F9", scan::f9, true},
    {"F10", scan::f10, true},
};

// Compares byte by byte, ignoring ASCII case; names of different lengths never match.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A whole non-negative decimal number, at most `max`.
bool parse_number(std::string_view s, long max, long& out) {
    // Nine digits at most keeps v below 10^9, so it cannot overflow before the max check; an empty
    // number, as in "code:", fails.
    if (s.empty() || s.size() > 9) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // With max 255, "255" passes and "256" fails; "0009" passes as 9.
    if (v > max) return false;
    out = v;
    return true;
}

// Holds a reference to the text, which must outlive the parser, as it does within
// KeyScript::parse.
class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    std::deque<ScriptKey> run() {
        // The comma runs skip_space before each test, so trailing white space ends the loop
        // cleanly.
        while (skip_space(), pos_ < s_.size()) {
            if (s_[pos_] == '#') {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (s_[pos_] == '"') {
                quoted();
            } else {
                word();
            }
        }
        // A trailing after: has no key to attach to.
        if (pending_after_ >= 0) fail("after: with no key following it");
        return std::move(keys_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw RunEnd{"line " + std::to_string(line_) + ": " + what};
    }

    void skip_space() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) {
            // Counting newlines here, in quoted and in comments, gives fail its line number.
            if (s_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }

    void push(uint8_t code, bool extended) {
        ScriptKey k;
        if (extended) {
            k.codes[0] = 0;
            k.codes[1] = code;
            k.count = 2;
        } else {
            k.codes[0] = code;
        }
        // The pending mark applies to this key only and is cleared, so the key after it gets -1
        // again.
        k.after = pending_after_;
        pending_after_ = -1;
        keys_.push_back(k);
    }

    void quoted() {
        // Kept so that an unterminated string reports the line where its quote opened, not the
        // line where the text ran out.
        const int start_line = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) {
                line_ = start_line;
                fail("unterminated \"text\"");
            }
            char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                break;
            }
            if (c == '\\') {
                // A backslash as the last byte of the text also fails.
                if (pos_ + 1 >= s_.size() || (s_[pos_ + 1] != '"' && s_[pos_ + 1] != '\\'))
                    fail("in \"text\" only \\\" and \\\\ may follow a backslash");
                push(static_cast<uint8_t>(s_[pos_ + 1]), false);
                pos_ += 2;
                continue;
            }
            if (c == '\n') ++line_;
            // The loop moves on only through this call, so it must step pos_ past the whole
            // character.
            char32_t u = utf8_next(s_.data(), s_.size(), pos_);
            auto b = cp437_from_unicode(u);
            // U+FFFD is refused along with any character that has no code page 437 byte.
            if (!b || u == 0xFFFD) fail("character outside code page 437 in \"text\"");
            push(*b, false);
        }
        // The text "ab"x fails here, while "ab" at the very end of the text passes.
        if (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])))
            fail("\"text\" must be followed by white space");
    }

    void word() {
        std::size_t start = pos_;
        while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        std::string_view w(s_.data() + start, pos_ - start);
        long n = 0;
        if (w.starts_with("code:")) {
            if (!parse_number(w.substr(5), 255, n)) fail("code:N needs N from 0 to 255");
            push(static_cast<uint8_t>(n), false);
            return;
        }
        if (w.starts_with("after:")) {
            // The limit of 100000000 fits in an int, so the cast below keeps the value.
            if (!parse_number(w.substr(6), 100000000, n)) fail("after:N needs a whole number N");
            // Two after: marks in a row, with no key between them, are refused.
            if (pending_after_ >= 0) fail("two after: marks for one key");
            pending_after_ = static_cast<int>(n);
            return;
        }
        for (const auto& k : named_keys)
            if (same_name(w, k.name)) {
                push(k.code, k.extended);
                return;
            }
        // A single printable ASCII character stands for itself.
        if (w.size() == 1 && w[0] > 32 && w[0] < 127 && w[0] != '"') {
            push(static_cast<uint8_t>(w[0]), false);
            return;
        }
        fail("unknown key '" + printable(w, 40) + "'");
    }

    const std::string& s_;
    std::size_t pos_ = 0;
    // Lines count from 1.
    int line_ = 1;
    // -1 means no after: mark is waiting for a key.
    int pending_after_ = -1;
    std::deque<ScriptKey> keys_;
};

// Why a key script's file is not read: errno, or 0 for a file that is no
// ordinary file.
[[noreturn]] void refuse(int err) {
    // EISDIR gets its own message, any other errno its strerror text, and 0 "is not an ordinary
    // file".
    throw RunEnd{err == EISDIR ? "is a directory, not a key script"
                 : err != 0    ? std::strerror(err)
                               : "is not an ordinary file"};
}

}  // namespace

KeyScript KeyScript::parse(const std::string& text) {
    KeyScript ks;
    ks.keys_ = Parser(text).run();
    return ks;
}

KeyScript KeyScript::load(const std::string& path) {
    try {
        return read(path);
    } catch (RunEnd& e) {
        // Names the path in front of every refusal and every parse error.
        e.message = "key script " + printable(path) + ": " + e.message;
        throw;
    }
}

KeyScript KeyScript::read(const std::string& path) {
    // Only an ordinary file is read: a device such as /dev/zero never ends,
    // a FIFO may never answer, and a directory has no text. The open waits
    // for no writer; the look after it sees what was really opened.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) refuse(errno);
    if (!S_ISREG(st.st_mode)) refuse(S_ISDIR(st.st_mode) ? EISDIR : 0);
    // O_NONBLOCK keeps the open from waiting on a FIFO put in place after the stat; the fstat then
    // checks what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) refuse(errno);
    std::string text;
    // -1 marks an opened file that is not ordinary; it reaches refuse as 0.
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : -1;
    // One byte past the limit tells a file that is too big, even one that
    // grows while it is read.
    char buf[64 * 1024];
    // A file of exactly max_script_bytes reads to its end; a larger one stops once the text passes
    // the limit.
    while (err == 0 && text.size() <= max_script_bytes) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (err != 0) refuse(err > 0 ? err : 0);
    // The shift turns 4 << 20 into 4 for the message.
    if (text.size() > max_script_bytes)
        throw RunEnd{"is larger than " + std::to_string(max_script_bytes >> 20) +
                     " MB, the most a key script may hold"};
    return parse(text);
}

}  // namespace con
