/*
 * Lists the names matching mask into filetab and moves a selection over them: scanfiles resets
 * top, cur, last and unlisted, and moveselection then keeps cur between 0 and last and within the
 * 24 entries shown from top, scrolling top one row at a time.
 */
#include "murvex/filelist.h"

#include <cstring>

#include "console/console.h"
#include "murvex/viewer/globals.h"

namespace murvex {

int scanfiles() {
    top = 0;
    last = 0;
    cur = 0;
    unlisted = 0;
    for (auto& entry : filetab) entry[0] = 0;
    con::ffblk blk;
    int found = con::dirfirst(mask, &blk, con::attr_normal);
    while (found == 0) {
        std::memcpy(filetab[last], blk.ff_name, 13);
        if (last == maxfiles - 1) {
            // Counted, not kept: the end of the run says how many the menu missed.
            while (con::dirnext(&blk) == 0) ++unlisted;
            break;
        }
        found = con::dirnext(&blk);
        if (found == 0) ++last;
    }
    return 0;
}

void moveselection(int scan) {
    switch (scan) {
    case con::scan::up:
        if (cur > top) {
            --cur;
        } else if (top > 0) {
            --cur;
            --top;
        }
        break;
    case con::scan::down:
        if (cur != last) {
            ++cur;
            if (cur > top + 23) ++top;
        }
        break;
    case con::scan::right:  // the next panel column, same panel row
        // Four columns of six: from top 0, cur 3 moves to 9 when last is at least 9, while cur 18
        // to 23, the last column, stays.
        if (cur < top + 18 && cur + 6 <= last) cur += 6;
        break;
    case con::scan::left:
        if (cur > top + 5) cur -= 6;
        break;
    default:
        break;
    }
}

}  // namespace murvex
