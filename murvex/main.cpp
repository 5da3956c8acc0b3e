// murvex's main: the menu loop between the start and the farewell.
#include "console/console.h"
#include "murvex/endnotes.h"
#include "murvex/menu.h"
#include "murvex/program.h"
#include "murvex/startrequest.h"
#include "murvex/viewer/menuscreen.h"

namespace murvex {

int main() {
    con::window(1, 1, 80, 25);
    con::clearwindow();
    con::_setcursortype(0);
    // A picture the command line names is shown before the menu, as Enter
    // on it would show it; leaving it shows the menu.
    if (takestartrequest()) {
        showselected();
        con::_setcursortype(0);
    }
    showmenuscreen();
    for (;;) {
        drawmenu();
        int r = menukey();
        con::_setcursortype(0);
        if (r != 0) break;
    }
    // The farewell stays on the screen after the program.
    con::textattr(2);
    con::clearwindow();
    con::cprintf("Vorkadelic\n\r");
    con::textattr(8);
    con::cprintf("murvex vers 4.0\n\r");
    con::textattr(15);
    con::_setcursortype(2);
    con::outbyte(27);
    con::outprintf("[0;37;40m\n");
    tellendnotes();
    return 0;
}

}  // namespace murvex
