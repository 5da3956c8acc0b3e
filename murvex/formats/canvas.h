// The cells a picture drawn as a stream of characters and codes lands in
// (PCBoard, Avatar, TundraDraw): a cursor that wraps at the width, rows
// added as it goes down, and nothing ever written past the picture's most
// cells. The picture is as tall as the lowest row a cell was drawn on.
//
// Its cost is bounded in time as in memory. A clear costs nothing however
// many rows were drawn: a row is blanked when it is first written after
// one. And every cell written, blanked or made counts against a budget of
// work for the file's size; once spent, the canvas takes nothing more and
// the reading stops, saying so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "murvex/formats/picture.h"
#include "murvex/formats/readers.h"

namespace murvex {

// The cells a canvas may write for a file of `bytes` bytes: every cell of
// the largest picture made and blanked twice over, and for each byte twice
// a row of the widest picture, more than any one byte's codes honestly ask
// (a clear to the line's end, a repeat that wraps onto a row first written).
constexpr uint64_t canvaswork(std::size_t bytes) {
    return 4 * uint64_t{picturecellmax} + 512 * uint64_t{bytes};
}

class Canvas {
public:
    // Cells `width` a row (1 to picturecolumnsmax); unwritten cells are spaces in `blank`;
    // at most `work` cells written, blanked or made.
    Canvas(Picture& p, uint32_t width, uint8_t blank, bool colours, uint64_t work);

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
    // Whether the cursor is on a row the picture may still have, and work is left.
    bool room() const { return row_ < maxrows_ && !spent(); }
    bool spent() const { return work_ > budget_; }
    uint64_t work() const { return work_; }
    // Cuts the cells to the rows drawn on and sets the picture's height; why
    // the reading stopped short when the work was spent, else nothing.
    std::string finish();

private:
    void grow(uint32_t row);
    // Row `row` made and, when not written since the last clear, blanked.
    void fresh(uint32_t row);

    Picture& p_;
    uint32_t width_, maxrows_, row_ = 0, col_ = 0, rows_ = 0, drawn_ = 0;
    // Rows 0 to reached_ - 1 are the picture's since the last clear: written,
    // or above one that was.
    uint32_t reached_ = 0;
    // The clear each row was last blanked or written after; clears are
    // counted from 1, so a row made and never written is at none of them.
    std::vector<uint64_t> since_;
    uint64_t clears_ = 1;
    uint64_t work_ = 0, budget_;
    uint8_t blank_;
    bool colours_;
};

// The canvas of a picture of text and codes in `format`, `bytes` long: 80
// columns and no iCE colours unless the record says otherwise, unwritten
// cells grey on black.
Canvas textcanvas(Picture& p, Format format, const RecordHints& h, std::size_t bytes);

}  // namespace murvex
