// The position sought: the arrows (or P and H) move over the four positions,
// wrapping; Enter, space, ";" or "O" take the one selected.
#include <string>

#include "console/console.h"
#include "tolvane/appfile.h"
#include "tolvane/dialog.h"
#include "tolvane/form.h"

namespace tolvane {

namespace {

constexpr int first = 4, last = 7;

// Codes are read one at a time and the 0 of an extended key is ignored, so
// its scan code acts alone: Down and P are one key here, Up and H another,
// and F1 and End choose as ";" and "O" do.
constexpr int down = con::scan::down, up = con::scan::up;
static_assert(down == 'P' && up == 'H' && con::scan::f1 == ';' && con::scan::end == 'O');

bool chooses(int what) { return what == 13 || what == ' ' || what == ';' || what == 'O'; }

}  // namespace

void position(con::File* Out) {
    int curr = first;
    select(curr);
    for (;;) {
        int what = con::getch();
        if (chooses(what)) break;
        if (what != down && what != up) continue;  // the 0 of an extended key included
        deselect(curr, 1);
        if (what == down)
            curr = curr == last ? first : curr + 1;
        else
            curr = curr == first ? last : curr - 1;
        select(curr);
    }
    record(Out, (std::string(set[curr].category) + "Y\n").c_str());
    con::textcolor(12);
    con::gotoxy(set[curr].left, set[curr].y);
    con::putch('Y');
}

}  // namespace tolvane
