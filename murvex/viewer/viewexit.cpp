/*
 * Hands the screen back to the menu from any viewer: exitgraphics and refuse both finish in
 * exitprotocol, which frees the buffer, clears the window and redraws the menu.
 */
#include "murvex/viewer/viewexit.h"

#include "console/console.h"
#include "murvex/viewer/menuscreen.h"

namespace murvex {

void exitprotocol(void* buffer) {
    if (buffer) con::farfree(buffer);
    con::title("");
    con::clearwindow();
    showmenuscreen();
    con::textattr(15);
}

void exitgraphics(void* buffer) {
    if (buffer) con::farfree(buffer);
    // The mode is set before exitprotocol runs, so the menu is drawn in text mode.
    con::setvideomode(0x03);
    exitprotocol(nullptr);
}

void refuse(const char* message) {
    con::cprintf("%s", message);
    con::getch();
    exitprotocol(nullptr);
}

}  // namespace murvex
