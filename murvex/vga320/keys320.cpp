#include "murvex/vga320/keys320.h"

namespace {

constexpr uint32_t page = 65;

enum Scan { home = 71, up = 72, pgup = 73, end = 79, down = 80, pgdn = 81 };

}  // namespace

bool scrollkey320(int scan, uint32_t lastrow, uint32_t& toprow) {
    const uint32_t r = lastrow;
    switch (scan) {
    case up:
        // From row 1 Up refuses: only PgUp and Home reach 0 from there.
        if (toprow <= 1) return false;
        toprow -= 2;
        return true;
    case down:
        // The last rows may come up to the top with black below them.
        if (toprow + 1 >= r) return false;
        toprow += 2;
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
