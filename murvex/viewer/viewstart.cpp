/*
 * Runs the steps every viewer shares before taking a buffer, reading the selected entry from the
 * global file table.
 */
#include "murvex/viewer/viewstart.h"

#include <cstring>

#include "murvex/viewer/globals.h"
#include "murvex/viewer/viewbanner.h"
#include "murvex/viewer/viewexit.h"

namespace murvex {

bool startview(int attr, const char* word, char (&name)[13], con::ffblk& found) {
    if (filetab[0][0] == 0) return false;
    std::memcpy(name, filetab[cur], sizeof name);
    viewbanner(attr, word);
    // The banner is already on the screen here, so a failed lookup has to redraw the menu through
    // exitprotocol before returning false.
    if (con::dirfirst(name, &found, con::attr_normal) != 0) {
        exitprotocol(nullptr);
        return false;
    }
    con::title(name);
    return true;
}

}  // namespace murvex
