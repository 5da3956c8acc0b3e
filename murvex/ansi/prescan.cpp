// The first pass over a picture: is there an ESC, and how many line ends.
#include "murvex/ansi/ansi.h"

namespace murvex {

void prescan(con::File* f, Prescan how, bool& hasesc, uint32_t& lines) {
    hasesc = false;
    lines = 0;
    for (;;) {
        int b = con::readbyte(f);
        if (b < 0) break;
        if (b == 27) {
            hasesc = true;
            if (how == Prescan::toesc) break;
        } else if (b == 10) {
            ++lines;
        }
    }
}

void prescan(con::File* f, bool& hasesc, uint32_t& lines) {
    prescan(f, Prescan::toesc, hasesc, lines);
}

}  // namespace murvex
