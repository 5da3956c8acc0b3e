/*
 * Applies the console's start request to the viewer's globals, then scans the file list, scanning
 * again with *.* when a named place given without a mask lists nothing.
 */
#include "murvex/startrequest.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "murvex/filelist.h"
#include "murvex/maskedit.h"
#include "murvex/viewer/globals.h"

namespace murvex {

namespace {

void setmask(const char* m) {
    // Zeroed whole and copied one byte short, so a long mask is cut and still ends in NUL.
    std::memset(mask, 0, sizeof mask);
    std::memcpy(mask, m, std::min(std::strlen(m), sizeof mask - 1));
}

}  // namespace

bool takestartrequest() {
    static_assert(sizeof mask == masklength + 1);
    const con::StartRequest& r = con::startrequest();
    if (!r.mask.empty()) setmask(r.mask.c_str());
    if (r.mode >= 0 && r.mode <= 2) vgamode = static_cast<int16_t>(r.mode);
    bysauce = r.sauce;
    scanfiles();
    if (r.named_place && r.mask.empty() && filetab[0][0] == 0) {
        setmask("*.*");
        scanfiles();
    }
    return r.open;
}

}  // namespace murvex
