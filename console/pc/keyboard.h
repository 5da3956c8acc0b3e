// The PC's keyboard as a program reads it: the BIOS keyboard buffer. A key
// is put in by whatever brings keys (a display, a key script); getch reads a
// plain key as its code and an extended key as 0 and then, at the next
// read, its scan code; kbhit asks whether a code is waiting. A scripted key
// may stay hidden from kbhit for a number of "no key" answers (after:N),
// counted here from the last key read whole.
#pragma once

#include <cstdint>
#include <optional>

namespace con {

// A PC key: a plain key is its code; an extended key has code 0 and a scan code.
struct KeyPress {
    uint8_t code = 0;
    uint8_t scan = 0;
};

class Keyboard {
public:
    // Puts a key in; the one waiting, if any, must have been read.
    void put(const KeyPress& k) { key_ = k; }
    // Whether a code is waiting: a key put in, or an extended key's scan code.
    bool waiting() const { return key_.has_value() || scan_ >= 0; }
    // Whether the next read is an extended key's second code.
    bool second_code() const { return scan_ >= 0; }
    // The next code of the key waiting (0, then the scan code, for an
    // extended key); a key read whole starts the "no key" count again.
    int read();
    // A kbhit answer for a scripted key shown only after `after` "no key"
    // answers (-1: never, only getch takes it): true once it may be seen,
    // else the answer is counted.
    bool shows_after(int after);

private:
    std::optional<KeyPress> key_;
    int scan_ = -1;               // the second code of an extended key not yet read
    uint64_t nokey_answers_ = 0;  // kbhit "no key" answers since the last key
};

}  // namespace con
