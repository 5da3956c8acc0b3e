// The scroll keys of both VGA views: PgUp, PgDn, End and Home are the same
// rules over each view's page; Up and Down are each view's own.
#include "console/console.h"
#include "murvex/vga/viewvga.h"

namespace murvex {

bool scrollkey(const VgaScroll& s, int scan, uint32_t lastrow, uint32_t& toprow) {
    const uint32_t r = lastrow, page = s.page;
    switch (scan) {
    case con::scan::up:
        return s.up(toprow);
    case con::scan::down:
        return s.down(lastrow, toprow);
    case con::scan::pgup:
        toprow = toprow > page ? toprow - page : 0;
        return true;
    case con::scan::pgdn:
        if (r <= page) return false;
        if (r <= 2 * page + 1)
            toprow = r - page;
        else
            toprow = r - (2 * page + 1) > toprow ? toprow + page : r - page;
        return true;
    case con::scan::end:
        if (r <= page) return false;
        toprow = r - page;
        return true;
    case con::scan::home:
        toprow = 0;
        return true;
    default:
        return false;
    }
}

}  // namespace murvex
