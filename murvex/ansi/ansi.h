// The ANSI art interpreter: one reader of the picture format for all three
// viewers. It knows none of them: each viewer describes its own grid as an
// AnsiTarget (the text viewer's in textview/textgrid.h, the rasters in
// vga/raster.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace murvex {

// A grid of text rows the interpreter draws into: the text viewer's cells or
// one of the two picture rasters.
struct AnsiTarget {
    uint8_t* buf = nullptr;  // first byte of the block
    uint32_t size = 0;       // bytes of the block; nothing is ever written past it
    uint32_t columns = 80;   // cells a row: the wrap, the right edge and H's clamp
    uint32_t rows = 0;       // rows of the grid, 0 to rows - 1
    uint32_t rowbytes = 0;   // bytes from one text row to the next
    uint32_t cellbytes = 0;  // bytes from one cell to the next along a row
    // Draws one cell whose first byte is `at`: the character and its
    // attribute (foreground bits 0-3, background bits 4-6, blink bit 7).
    void (*putcell)(uint8_t* at, uint8_t ch, uint8_t attr) = nullptr;
    uint8_t blank[2] = {0, 0};  // an unwritten cell reads as these bytes, repeated
    uint32_t lfstop = 0;        // an LF on this row or below ends the picture
    uint32_t wrapstop = 0;      // a wrap past the last column on this row or below ends it
    uint32_t downrows = 0;      // cursor down moves only onto rows below this
    uint32_t blanked = 0;       // bytes from the start the caller has blanked
    // Bytes a viewer can show from the start of the lowest row the cursor
    // reaches; the interpreter blanks up to there as the cursor goes down.
    uint32_t showbelow = 0;
    bool blink = false;  // the rendition digit 5 sets the blink bit
    // An LF also returns the cursor to the first column: a file of Unix
    // line ends, as the converter reads one.
    bool lfnewline = false;
    // The scene's reading, which modern art is drawn for: a TAB moves on to
    // the next column that is a multiple of 8 (a stop at or past the right
    // edge wraps), sequences may be longer, and colours named by number are
    // read (scenecolours.h), PabloDraw's t sequence ended at its t. Each
    // such colour gives the cell the nearest attribute it can carry.
    bool scene = false;
    // With `scene`, where cells drawn in those colours keep them: two
    // entries a cell (foreground, background) at (row * columns + column) * 2,
    // 0xRRGGBB or attributecolour. Beside the grid rather than in it: a cell
    // stays the two bytes of text memory every viewer copies as they stand,
    // and the table is left empty until the first such cell is drawn, so a
    // picture in the sixteen colours costs no memory and one test a cell.
    std::vector<uint32_t>* owncolours = nullptr;
};

enum class Prescan {
    toesc,  // stop at the first ESC: the text viewer only needs to know there is one
    whole,  // an ESC anywhere counts, and every LF wherever it stands
};

// First pass: whether the file holds an ESC and how many LFs it holds. The
// LFs are counted up to `enough`, a count past which the caller's answer no
// longer changes: with an ESC seen and that many LFs the pass stops there.
void prescan(con::File* f, Prescan how, bool& hasesc, uint32_t& lines,
             uint32_t enough = UINT32_MAX);
// The same over a file's bytes already read (murvex/formats/readfile.h).
void prescan(std::string_view bytes, Prescan how, bool& hasesc, uint32_t& lines,
             uint32_t enough = UINT32_MAX);

// Second pass: draws the picture into the target and returns the row the
// cursor stood on when reading ended. Afterwards every byte of the block up
// to `showbelow` past the lowest row reached holds either a drawn cell or
// the blank, whatever the input.
uint32_t renderansi(con::File* f, const AnsiTarget& t, bool hasesc);
// The same, also giving the lowest row the cursor reached: the picture may
// have drawn there before it moved back up.
uint32_t renderansi(con::File* f, const AnsiTarget& t, bool hasesc, uint32_t& deepest);
// The same over a file's bytes already read: drawn as from a file of them.
uint32_t renderansi(std::string_view bytes, const AnsiTarget& t, bool hasesc, uint32_t& deepest);

// The same interpreter fed one byte at a time, for a caller that paces the
// bytes itself: after any number of bytes the target holds exactly what
// renderansi draws from a file of those bytes alone.
class AnsiStream {
public:
    AnsiStream(const AnsiTarget& t, bool hasesc);
    ~AnsiStream();
    AnsiStream(const AnsiStream&) = delete;
    AnsiStream& operator=(const AnsiStream&) = delete;

    // Draws one byte. False once the picture has ended (a Ctrl-Z, an LF or a
    // wrap on the last row the target allows), and every later byte is
    // ignored; a target renderansi would refuse ends it before any byte.
    bool feed(uint8_t b);
    uint32_t row() const;  // where the cursor stands
    uint32_t col() const;
    uint32_t deepest() const;  // the lowest row it has stood on
    uint64_t cells() const;    // cells written so far

    class Interpreter;

private:
    std::unique_ptr<Interpreter> in_;
};

// The pre-scan the text viewer makes: it stops at the first ESC.
void prescan(con::File* f, bool& hasesc, uint32_t& lines);

}  // namespace murvex
