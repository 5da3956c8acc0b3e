// The cells a picture drawn as a stream of characters and codes lands in
// (PCBoard, Avatar, TundraDraw): a cursor that wraps at the width, rows
// added as it goes down, and nothing ever written past the picture's most
// cells. The picture is as tall as the lowest row a cell was drawn on.
#pragma once

#include <cstdint>

#include "murvex/formats/picture.h"
#include "murvex/formats/readers.h"

namespace murvex {

class Canvas {
public:
    // Cells `width` a row (1 to 255); unwritten cells are spaces in `blank`.
    Canvas(Picture& p, uint32_t width, uint8_t blank, bool colours = false);

    // Draws at the cursor and moves it on, to the next row past the last column.
    void put(uint8_t ch, uint8_t attr, uint32_t fg = 0, uint32_t bg = 0);
    // The cursor, kept on the picture: a column past the edge is the last one.
    void moveto(uint64_t row, uint64_t col);
    void newline() { moveto(uint64_t{row_} + 1, 0); }
    // A character of plain text: a carriage return goes back to the row's
    // start, a line feed down to the next row, anything else is drawn.
    void text(uint8_t ch, uint8_t attr);
    uint32_t row() const { return row_; }
    uint32_t col() const { return col_; }
    uint32_t width() const { return width_; }
    // Blanks the cells of the cursor's row from the cursor to the end.
    void clearline(uint8_t attr);
    // Everything cleared, the cursor home.
    void clear();
    // Whether the cursor is on a row the picture may still have.
    bool room() const { return row_ < maxrows_; }
    // Cuts the cells to the rows drawn on and sets the picture's height.
    void finish();

private:
    void reach(uint32_t row);

    Picture& p_;
    uint32_t width_, maxrows_, row_ = 0, col_ = 0, rows_ = 0, drawn_ = 0;
    uint8_t blank_;
    bool colours_;
};

// The canvas of a picture of text and codes in `format`: 80 columns and no
// iCE colours unless the record says otherwise, unwritten cells grey on black.
Canvas textcanvas(Picture& p, Format format, const RecordHints& h);

}  // namespace murvex
