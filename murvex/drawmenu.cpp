/*
 * Redraws the menu's changing fields from the viewer's globals: the mask box, speed, browse
 * switch, VGA mode and the four file panels, each at a fixed screen position. It always returns 0.
 */
#include "console/console.h"
#include "murvex/menu.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/menuscreen.h"

namespace murvex {

namespace {

// Panel columns on screen; each shows six entries on rows 16 to 21.
constexpr int panelx[4] = {7, 26, 45, 63};

void drawvga() {
    con::textattr(14);
    con::gotoxy(63, 2);
    // Modes 1 and 2 show their resolution; any other mode shows OFF framed by dashes in two
    // colours.
    if (vgamode == 1 || vgamode == 2) {
        con::cprintf(vgamode == 1 ? "320x200" : "640x480");
        con::textattr(2);
        con::gotoxy(66, 2);
        con::cprintf("x");
        return;
    }
    con::cprintf("  OFF  ");
    con::textattr(8);
    con::gotoxy(63, 2);
    con::cprintf("-");
    con::gotoxy(69, 2);
    con::cprintf("-");
    con::textattr(2);
    con::gotoxy(64, 2);
    con::cprintf("-");
    con::gotoxy(68, 2);
    con::cprintf("-");
}

void drawpanel() {
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 6; ++i) {
            // Entries run down each panel before moving to the next: with top 24, panel 2 row 3
            // holds entry 39.
            int e = top + 6 * c + i;
            if (e >= maxfiles || filetab[e][0] == 0) break;
            con::textattr(40);
            con::gotoxy(panelx[c], 16 + i);
            // The 12 columns are blanked first, so a shorter name leaves no characters from the
            // one before.
            con::cprintf("            ");
            con::textattr(e == cur ? 46 : 40);
            con::gotoxy(panelx[c], 16 + i);
            con::cprintf("%s", filetab[e]);
        }
    }
}

}  // namespace

int drawmenu() {
    con::textattr(14);
    con::gotoxy(34, 13);
    // The 13 spaces clear the whole mask box before the mask is written.
    con::cprintf("             ");
    con::gotoxy(34, 13);
    con::cprintf("%s", mask);

    con::gotoxy(22, 2);
    // The trailing space clears the digit a longer speed left, and "]" is then redrawn.
    con::cprintf("%d ", speed);
    con::textattr(8);
    con::gotoxy(24, 2);
    con::cprintf("]");

    con::textattr(14);
    con::gotoxy(51, 2);
    con::cprintf(browse ? "ON " : "OFF");

    drawvga();

    // With an empty list, no panel is drawn.
    if (filetab[0][0] == 0) return 0;
    drawpanel();
    return 0;
}

}  // namespace murvex
