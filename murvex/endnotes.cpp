/*
 * Writes an end-of-run note on standard error from the last listing: either how many matching
 * files the menu had no room for, or why it listed nothing.
 */
#include "murvex/endnotes.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "murvex/viewer/globals.h"

namespace murvex {

void tellendnotes() {
    // The mask is held as the box shows it, in code page 437.
    const std::string shown = con::cp437text(mask);
    if (unlisted > 0) {
        con::errline(
            "the menu lists %d of the %ld files matching %s; to see one of the others, name it "
            "after the folder or pack (murvex PACK NAME), or make pages of them all (murvex "
            "--gallery OUTDIR PACK)",
            maxfiles, static_cast<long>(maxfiles) + unlisted, shown.c_str());
    } else if (filetab[0][0] == 0) {
        // With the mask "*.*", nothing matched because the place holds no files at all.
        if (std::strcmp(mask, "*.*") == 0)
            con::errline("there is no file here to list");
        else
            con::errline("no file here matches %s; --mask '*.*' (or M, then *.*) lists every file",
                         shown.c_str());
    }
}

}  // namespace murvex
