// tolvane: the membership application generator. Title, form, closing words;
// the answers go to VORKAAPP.TXT as they are typed.
#include <cerrno>

#include "console/console.h"
#include "tolvane/VO_TEXT"
#include "tolvane/appfile.h"
#include "tolvane/dialog.h"
#include "tolvane/program.h"
#include "tolvane/screens.h"

namespace tolvane {
namespace {

// Grey on black and the normal cursor on the given row, under the picture.
int finish(int row, int code) {
    show.CoLoR(0, 7, 0);
    con::_setcursortype(2);
    con::gotoxy(1, row);
    return code;
}

// An application that could not be saved is not to be uploaded: the reason
// stays on the form, and no closing screen follows.
int failed(const char* what, int err) {
    complain(what, err);
    return finish(25, 1);
}

}  // namespace

int main() {
    see(1);
    while (con::getch() != 13) {
    }
    see(2);
    con::File* Out = con::fopen(appname, "wt");
    if (!Out) return failed("Cannot create VORKAAPP.TXT: ", errno);
    try {
        for (int i = 0; i <= 3; ++i) textfield(i, Out);
        position(Out);
        if (sysop(Out))
            for (int i = 9; i <= 13; ++i) textfield(i, Out);
    } catch (const WriteFailed& e) {
        con::fclose(Out);
        return failed("Could not write VORKAAPP.TXT: ", e.err);
    }
    if (con::fclose(Out) != 0) return failed("Could not write VORKAAPP.TXT: ", errno);
    see(3);
    con::getch();
    return finish(24, 0);
}

}  // namespace tolvane
