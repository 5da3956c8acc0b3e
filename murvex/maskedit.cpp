#include "murvex/maskedit.h"

#include <cstring>

#include "console/console.h"

namespace murvex {

namespace {

constexpr int key_backspace = 8;
constexpr int key_enter = 13;

void beep() { con::putch(7); }

}  // namespace

int editmask(char* buffer, int len, int waitenter, int echo) {
    con::_setcursortype(2);
    con::textattr(8);
    con::gotoxy(33, 13);
    con::cprintf("[             ]");
    con::gotoxy(34, 13);
    con::textattr(14);
    if (len < 1) return 0;  // no room even for the terminating zero

    std::memset(buffer, 0, static_cast<std::size_t>(len));
    int i = 0;
    const int full = len - 1;
    if (!waitenter && i == full) return 0;
    bool extended = false;  // the code before was 0: this one is a scan code
    for (;;) {
        int k = con::getch();
        if (extended) {
            extended = false;
            if (k != con::scan::left) continue;
            k = key_backspace;  // the Left arrow erases like Backspace
        }
        if (waitenter && i == full && k != key_backspace) {
            if (k == key_enter) return 0;
            beep();  // both codes of an extended key land here
            continue;
        }
        if (k == key_backspace) {
            if (i == 0) {
                beep();
                continue;
            }
            --i;
            // Without echo nothing was shown, so nothing is rubbed out.
            if (echo) con::cprintf("\b \b");
            buffer[i] = 0;
            continue;
        }
        if (k == key_enter) {
            buffer[i] = 0;
            return 0;
        }
        if (k == 0) {
            extended = true;
            continue;
        }
        if (!maskchar(k)) continue;  // Esc, Tab and the path separator
        if (echo) con::putch(k);
        buffer[i] = static_cast<char>(k);
        ++i;
        if (i == full) {
            buffer[i] = 0;
            if (!waitenter) return 0;
        }
    }
}

}  // namespace murvex
