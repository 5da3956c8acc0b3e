// A text field takes keys with echo until Enter, or until it is full and one
// more key comes. Keys go to the file exactly as they came, backspaces and
// both codes of extended keys included, so the file shows how it was typed.
#include "console/console.h"
#include "tolvane/appfile.h"
#include "tolvane/dialog.h"
#include "tolvane/form.h"

namespace tolvane {

namespace {

constexpr int enter = 13;
constexpr int backspace = 8;

// Puts a white dot back where the cursor stands, the cursor staying on it.
void undot() {
    con::textcolor(15);
    con::putch('.');
    con::putch(backspace);
}

}  // namespace

void textfield(int i, con::File* Out) {
    const vars& f = set[i];
    const int w = f.right - f.left + 1;
    record(Out, f.category);
    select(i);
    con::textcolor(12);
    int count = 0;
    for (;;) {
        int what = con::getche();
        if (what == backspace && count >= 1) {
            undot();
            con::textcolor(12);
            --count;
            recordkey(Out, backspace);
            continue;
        }
        if (what == backspace) {
            // The echo stepped onto the left bracket: draw it and the field again.
            undot();
            con::textcolor(8);
            con::putch('[');
            select(i);
            con::textcolor(12);
            continue;
        }
        if (count == w) break;  // full: this key is lost, deselect covers its echo
        recordkey(Out, what);
        if (what == enter) break;
        ++count;
    }
    record(Out, "\n");
    deselect(i, count + 1);
}

}  // namespace tolvane
