// Pictures loaded for murvex's commands: a file read by one viewer's rules
// (the interpreter, that viewer's grid and bounds) into a block of its own,
// every row the picture reaches, ready to be handed out of the PC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "murvex/formats/picture.h"

namespace murvex {

enum class Viewer { text, vga320, vga640 };

// The most pixels an image written of a picture may have, each frame, by
// --export and the gallery alike: the tallest real art (80x5,452 cells of
// 9x16 dots, 56 million) and every VGA picture at any scale fit. The image
// is drawn and packed a band of rows at a time, so memory does not grow with
// it; beyond it the time and the file would grow past what a picture needs:
// a small XBin may say 13,000 rows of a 32-line font.
constexpr uint64_t image_pixel_most = 128'000'000;

// Why an image `width` x `height` pixels is not drawn, or nothing: over
// image_pixel_most, said with both numbers.
std::string imagerefusal(uint64_t width, uint64_t height);

struct LoadedPicture {
    std::vector<uint8_t> block;  // the viewer's cell grid or raster, whole
    uint32_t rows = 0;           // text rows from row 0 that the picture holds
    uint32_t columns = 80;       // cells a text row
    // The raster's pixels a line and the lines of those rows; 0 for text.
    uint32_t width = 0, lines = 0;
    // Text in the scene's reading: the colours named by number its cells
    // were drawn in (AnsiTarget::owncolours), for every cell of the grid;
    // empty when it drew in the sixteen alone.
    std::vector<uint32_t> owncolours;
};

// An ANSI picture's bytes (the whole file, as readfile.h read it) drawn as
// the text viewer draws them: on its grid of 2500 rows, without its limit on
// the file's size. The rows run from 0 to the lowest the cursor reached, at
// least a screen (25). A text picture made for a wider or narrower screen
// is read on a grid `columns` wide (1 to picturecolumnsmax;
// convertgridshape says how many rows it has), by the text viewer's rules
// otherwise. With `written`: for each cell of the rows, how many of the
// file's bytes had been read when it was last written, 0 for never. With
// `lfnewline` an LF also starts its line at the first column. With `scene`
// it is read as the scene reads it: TAB stops and colours named by number
// (AnsiTarget::scene), on a grid as tall as a picture may be.
void loadtext(std::string_view bytes, uint32_t columns, LoadedPicture& pic,
              std::vector<uint32_t>* written = nullptr, bool lfnewline = false, bool scene = false);

// An ANSI picture's bytes drawn as a VGA viewer draws them (not
// Viewer::text): on its raster `columns` wide (rasterwidth says how many
// rows that has), with or without iCE colours. The whole raster's width:
// the view shows what its screen has room for.
void loadraster(std::string_view bytes, Viewer viewer, LoadedPicture& pic, uint32_t columns,
                bool ice);

// The file at `path` read once and drawn as the viewer draws it: loadtext,
// or a VGA viewer's raster at 80 columns without iCE colours. False when the
// file cannot be opened or read to its end, con::filefault() telling why.
bool loadpicture(const char* path, Viewer viewer, LoadedPicture& pic, uint32_t columns = 80,
                 std::vector<uint32_t>* written = nullptr, bool lfnewline = false,
                 bool scene = false);

// A picture of another format drawn as a VGA viewer draws it (not
// Viewer::text), on its raster as wide as the picture.
void drawraster(const Picture& p, Viewer viewer, LoadedPicture& pic);

}  // namespace murvex
