/*
 * Gives out a key's codes one read at a time and counts kbhit's "no key" answers for scripted
 * keys.
 */
#include "console/pc/keyboard.h"

namespace con {

int Keyboard::read() {
    if (scan_ >= 0) {
        const int scan = scan_;
        scan_ = -1;
        nokey_answers_ = 0;
        return scan;
    }
    const KeyPress k = key_.value_or(KeyPress{});
    key_.reset();
    if (k.code == 0)
        scan_ = k.scan;
    else
        nokey_answers_ = 0;
    return k.code;
}

bool Keyboard::shows_after(int after) {
    if (after < 0) return false;
    // When after is 0, the key shows at once.
    if (nokey_answers_ >= static_cast<uint64_t>(after)) return true;
    ++nokey_answers_;
    return false;
}

}  // namespace con
