// Drawing a field as active or finished. The cursor stays hidden: the white
// dots are all that shows where typing goes.
#include "console/console.h"
#include "tolvane/form.h"

namespace tolvane {

void select(int CURR) {
    const vars& f = set[CURR];
    con::textcolor(8);
    con::gotoxy(f.left - 1, f.y);
    con::putch('[');
    con::gotoxy(f.right + 1, f.y);
    con::putch(']');
    con::textcolor(15);
    con::gotoxy(f.left, f.y);
    for (int col = f.left; col <= f.right; ++col) con::putch('.');
    con::gotoxy(f.left, f.y);
}

void deselect(int DCURR, int FART) {
    const vars& f = set[DCURR];
    con::textcolor(0);
    con::gotoxy(f.left + FART - 1, f.y);
    for (int n = f.right - f.left - FART + 2; n > 0; --n) con::putch('.');
    con::textcolor(8);
    con::gotoxy(f.right + 1, f.y);
    con::putch(']');
}

}  // namespace tolvane
