// The board question: Y or y opens the five board fields; any other key is a no.
#include "console/console.h"
#include "tolvane/appfile.h"
#include "tolvane/dialog.h"
#include "tolvane/form.h"

namespace tolvane {

namespace {

constexpr int question = 8;

}  // namespace

bool sysop(con::File* Out) {
    select(question);
    record(Out, set[question].category);
    int what = con::getch();
    if (what != 'Y' && what != 'y') {
        // The file ends here, without a line end.
        record(Out, "N");
        return false;
    }
    record(Out, "Y\n");
    con::textcolor(12);
    con::gotoxy(set[question].left, set[question].y);
    con::putch('Y');
    return true;
}

}  // namespace tolvane
