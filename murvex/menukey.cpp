/*
 * Reads one menu key and acts on it, and runs the viewer that vgamode chooses.
 */
#include "console/console.h"
#include "murvex/filelist.h"
#include "murvex/maskedit.h"
#include "murvex/menu.h"
#include "murvex/textview/viewtext.h"
#include "murvex/vga/views.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/menuscreen.h"

namespace murvex {

void showselected() {
    // Values of vgamode other than 0, 1 and 2 show nothing.
    switch (vgamode) {
    case 0:
        viewtext();
        break;
    case 1:
        viewvga(vga320);
        break;
    case 2:
        viewvga(vga640);
        break;
    }
    con::textattr(15);
}

int menukey() {
    int k = con::getch();
    switch (k) {
    case 27:
        return 1;
    case 'M':
    case 'm':
        // Passing masklength + 1 as the size lets the box hold masklength characters plus the
        // terminator, and only Enter ends the edit.
        editmask(mask, masklength + 1, 1, 1);
        scanfiles();
        showmenuscreen();  // wipes the mask box and the panel for the redraw
        break;
    case 'B':
    case 'b':
        browse = browse == 0 ? 1 : 0;
        break;
    case 'V':
    case 'v':
        // V cycles the mode 0, 1, 2 and back to 0.
        vgamode = vgamode == 0 ? 1 : vgamode == 1 ? 2 : 0;
        break;
    case '+':
        // Speed wraps within 0 to 20 in both directions.
        speed = speed >= 20 ? 0 : speed + 1;
        break;
    case '-':
        speed = speed == 0 ? 20 : speed - 1;
        break;
    // A 0 is the first of an extended key's two codes; the scan code read next moves the
    // selection.
    case 0:
        moveselection(con::getch());
        break;
    case 13:
        showselected();
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace murvex
