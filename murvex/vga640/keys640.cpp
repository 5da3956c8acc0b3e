#include "murvex/vga640/keys640.h"

namespace {

constexpr uint32_t step = 5, page = 95, screenrows = 96;

enum Scan { home = 71, up = 72, pgup = 73, end = 79, down = 80, pgdn = 81 };

}  // namespace

bool scrollkey640(int scan, uint32_t lastrow, uint32_t& toprow) {
    const uint32_t r = lastrow;
    switch (scan) {
    case up:
        toprow = toprow >= step ? toprow - step : 0;
        return true;
    case down:
        // Down stops a row short of PgDn and End: the last row never reaches
        // the bottom line this way.
        if (toprow + step + screenrows > r) return false;
        toprow += step;
        return true;
    case pgup:
        toprow = toprow > page ? toprow - page : 0;
        return true;
    case pgdn:
        if (r <= page) return false;
        if (r <= 2 * page + 1)
            toprow = r - page;
        else
            toprow = r - (2 * page + 1) > toprow ? toprow + page : r - page;
        return true;
    case end:
        if (r <= page) return false;
        toprow = r - page;
        return true;
    case home:
        toprow = 0;
        return true;
    default:
        return false;
    }
}
