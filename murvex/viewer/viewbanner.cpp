/*
 * Draws the loading banner with direct console calls.
 */
#include "murvex/viewer/viewbanner.h"

#include <cstring>

#include "console/console.h"

namespace murvex {

void viewbanner(int attr, const char* word) {
    con::textattr(attr);
    con::clearwindow();
    con::gotoxy(3, 2);
    con::cprintf("%s", word);
    // 143 is 128+15: the blink bit set over white on black, which makes the dots blink.
    con::textattr(143);
    con::gotoxy(1, 2);
    con::putch(250);
    // The word starts at column 3, so the closing dot lands one blank column past its end, at
    // length+4: "ABC" fills columns 3 to 5 and puts the dot at 7.
    con::gotoxy(static_cast<int>(std::strlen(word)) + 4, 2);
    con::putch(250);
    con::cprintf("\n\r");
    con::textattr(2);
}

}  // namespace murvex
