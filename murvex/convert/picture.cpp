/*
 * Turns a picture's bytes into a LoadedPicture by one of two paths: the text grid (loadtext) or a
 * VGA raster (loadraster, or drawraster for a picture of another format). Each ANSI path prescans
 * the bytes to learn whether they hold an escape and how many lines they have, sizes and blanks
 * the block, runs the interpreter into it, and then sets rows and sizes from the lowest row the
 * cursor reached. loadpicture reads the file once and picks the path by viewer. renderwritten
 * replaces renderansi when the caller wants to know which byte last wrote each cell.
 */
#include "murvex/convert/picture.h"

#include <algorithm>

#include "console/console.h"
#include "murvex/ansi/ansi.h"
#include "murvex/convert/messages.h"
#include "murvex/formats/readfile.h"
#include "murvex/textview/textgrid.h"
#include "murvex/textview/viewtext.h"
#include "murvex/vga/views.h"

namespace murvex {

namespace {

// The interpreter fed byte by byte, noting when each cell was last written.
uint32_t renderwritten(std::string_view bytes, const AnsiTarget& t, bool hasesc,
                       std::vector<uint32_t>& written) {
    AnsiStream in(t, hasesc);
    // Zeroing the whole grid first keeps 0 meaning "never written"; a cell's index is row times
    // columns plus column.
    written.assign(std::size_t{t.rows} * t.columns, 0);
    uint32_t read = 0;
    for (const char b : bytes) {
        // The cursor's cell is taken before the byte is fed, because feeding moves the cursor.
        const std::size_t at = std::size_t{in.row()} * t.columns + in.col();
        const uint64_t before = in.cells();
        // The count starts at 1, so 0 stays free: the third byte, drawing at row 1, column 4 of an
        // 80-wide grid, stores 3 at index 84.
        ++read;
        const bool going = in.feed(static_cast<uint8_t>(b));
        // A byte writes at most one cell, where the cursor stood.
        if (in.cells() != before) written[at] = read;
        // A false from feed ends the reading, but only after this byte's write has been recorded.
        if (!going) break;
    }
    return in.deepest();
}

const VgaRaster& viewraster(Viewer viewer) {
    // Every viewer but vga640 gets the 320 raster, Viewer::text included.
    return viewer == Viewer::vga640 ? vga640.raster : vga320.raster;
}

// The raster's rows 0 to lastrow, its whole width.
void rastersize(const VgaRaster& raster, uint32_t lastrow, LoadedPicture& pic) {
    // The rows count from row 0, so a deepest row of 24 gives 25 rows; 25 rows of 16-pixel cells
    // give 400 lines.
    pic.rows = lastrow + 1;
    pic.columns = raster.columns;
    pic.width = raster.linebytes();
    pic.lines = pic.rows * static_cast<uint32_t>(raster.cells.height);
}

}  // namespace

std::string imagerefusal(uint64_t width, uint64_t height) {
    // For example, 720 by 200,000 pixels makes 144,000,000, which is over the limit, so the
    // refusal names both sides and their product.
    const uint64_t pixels = width * height;
    if (pixels <= image_pixel_most) return {};
    return grouped(width) + "x" + grouped(height) + " pixels, " + grouped(pixels) + ": at most " +
           grouped(image_pixel_most);
}

void loadraster(std::string_view bytes, Viewer viewer, LoadedPicture& pic, uint32_t columns,
                bool ice) {
    const VgaRaster raster = rasterwidth(viewraster(viewer), columns);
    bool hasesc = false;
    uint32_t lines = 0;
    prescan(bytes, Prescan::whole, hasesc, lines);
    // The viewer clears the first `cleared` bytes; the interpreter blanks any
    // row beyond as the cursor first reaches it. The rest stays black here.
    const uint32_t cleared = clearbytes(raster, lines);
    // The whole raster starts at zero, which is black, so any row that neither the clearing nor
    // the interpreter touches stays black.
    pic.block.assign(raster.bytes, 0);
    uint32_t deepest = 0;
    renderansi(bytes, vgagrid(raster, pic.block.data(), cleared, ice), hasesc, deepest);
    rastersize(raster, deepest, pic);
}

void drawraster(const Picture& p, Viewer viewer, LoadedPicture& pic) {
    const VgaRaster raster = rasterwidth(viewraster(viewer), p.width);
    pic.block.assign(raster.bytes, 0);
    // The last row drawpicture drew becomes lastrow directly.
    rastersize(raster, drawpicture(raster, p, pic.block.data()), pic);
}

void loadtext(std::string_view bytes, uint32_t columns, LoadedPicture& pic,
              std::vector<uint32_t>* written, bool lfnewline, bool scene) {
    const TextGridShape shape = convertgridshape(columns, scene);
    // The size counted only as far as it matters: past half the grid, twice
    // the file fills it.
    const auto size = static_cast<uint32_t>(std::min<uint64_t>(bytes.size(), shape.bytes / 2 + 1));
    bool hasesc = false;
    uint32_t lines = 0;
    prescan(bytes, Prescan::toesc, hasesc, lines);
    // The estimate of the area to blank is never allowed past the grid.
    const uint32_t bufsize = std::min(picturearea(hasesc, size, lines, shape), shape.bytes);
    pic.block.assign(shape.bytes, 0);
    // A cell is two bytes, the character and then the attribute: a space in attribute 15. Only the
    // first bufsize bytes get this; the rest stay zero.
    for (uint32_t i = 0; i < bufsize; i += 2) {
        pic.block[i] = 32;
        pic.block[i + 1] = 15;
    }
    AnsiTarget grid = textgrid(pic.block.data(), bufsize, shape);
    grid.lfnewline = lfnewline;
    grid.scene = scene;
    // Clearing first keeps the colours of a previous picture out of a reused block; only a scene
    // reading records colours here.
    pic.owncolours.clear();
    if (scene) grid.owncolours = &pic.owncolours;
    uint32_t deepest = 0;
    if (written)
        deepest = renderwritten(bytes, grid, hasesc, *written);
    else
        renderansi(bytes, grid, hasesc, deepest);
    // A picture that never leaves row 0 still gets a full 25-row screen.
    pic.rows = std::max<uint32_t>(deepest + 1, 25);
    // The trim keeps only the rows kept: renderwritten sized `written` for the whole grid, and
    // owncolours holds two entries per cell.
    if (written) written->resize(std::size_t{pic.rows} * shape.columns);
    if (!pic.owncolours.empty()) pic.owncolours.resize(std::size_t{pic.rows} * shape.columns * 2);
    pic.columns = shape.columns;
    pic.width = pic.lines = 0;
}

bool loadpicture(const char* path, Viewer viewer, LoadedPicture& pic, uint32_t columns,
                 std::vector<uint32_t>* written, bool lfnewline, bool scene) {
    PictureFile file;
    // On a failed read, pic is left as it was.
    if (!readpicture(path, file)) return false;
    if (viewer == Viewer::text)
        loadtext(file.bytes, columns, pic, written, lfnewline, scene);
    else
        loadraster(file.bytes, viewer, pic, rastercolumns, false);
    return true;
}

}  // namespace murvex
