// The text viewer's other way in: the picture drawn as its bytes would have
// arrived over a modem at the PC's pace (VORK_BAUD), instead of scrolled in
// finished. Only the viewer with browse off draws this way.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "murvex/textview/textgrid.h"

namespace murvex {

struct ModemDrawing {
    uint32_t lastrow = 0;  // the row the cursor stood on when reading ended
    uint32_t toprow = 0;   // the first picture row on screen when it stopped
    int key = -1;          // the key that stopped it, already read; -1 for none
};

// Draws the picture in `f`, `size` bytes long, into the cell grid of this
// shape (`bufsize` bytes of it blanked) at `baud` bits a second on the PC's
// clock, ten bits a byte, each screen showing every cell written so far in
// the grid's first 80 columns and following the cursor below row 25.
// A key stops the pace: it is read at once (a snapshot then shows the
// picture half drawn), and the rest of the picture goes into the grid
// without pace, so the grid always ends finished.
ModemDrawing modemdraw(con::File* f, uint32_t size, uint8_t* cellbuf, uint32_t bufsize,
                       const TextGridShape& shape, bool hasesc, unsigned baud);

}  // namespace murvex
