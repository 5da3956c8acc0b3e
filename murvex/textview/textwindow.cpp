/*
 * Copies cell-grid rows into text memory, each screen row 2 bytes a cell, and moves the panned
 * first column to multiples of panstep, capped at maxleft.
 */
#include "murvex/textview/textwindow.h"

#include <algorithm>

#include "console/console.h"

namespace murvex {

void TextWindow::show(uint32_t screenrow, uint32_t gridrow, uint32_t count) const {
    const uint32_t screenrowbytes = 2 * screencolumns;
    // A grid the screen's width is text memory already: one copy.
    if (shape.rowbytes == screenrowbytes) {
        con::vramcopy(screenrow * screenrowbytes, grid + gridrow * shape.rowbytes,
                      count * screenrowbytes);
        return;
    }
    for (uint32_t r = 0; r < count; ++r)
        con::vramcopy((screenrow + r) * screenrowbytes,
                      grid + (gridrow + r) * shape.rowbytes + 2 * left, screenrowbytes);
}

bool TextWindow::pan(bool right) {
    const uint32_t was = left;
    // With 100 columns maxleft is 20: Right from 16 stops at 20, and Left from 20 goes back to 16.
    if (right)
        left = std::min((left / panstep + 1) * panstep, maxleft());
    else if (left > 0)
        left = (left - 1) / panstep * panstep;
    return left != was;
}

}  // namespace murvex
