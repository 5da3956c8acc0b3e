// The position sought: the arrows (or P and H) move over the four positions,
// wrapping; Enter, space, ";" or "O" take the one selected.
#include <string>

#include "console/console.h"
#include "tolvane/appfile.h"
#include "tolvane/dialog.h"
#include "tolvane/form.h"

namespace {

constexpr int first = 4, last = 7;

bool chooses(int what) { return what == 13 || what == 32 || what == 59 || what == 79; }

}  // namespace

void position(con::File* Out) {
    int curr = first;
    select(curr);
    for (;;) {
        int what = con::getch();
        if (chooses(what)) break;
        if (what != 80 && what != 72) continue;  // the 0 of an extended key included
        deselect(curr, 1);
        if (what == 80)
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
