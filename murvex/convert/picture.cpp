#include "murvex/convert/picture.h"

#include <algorithm>

#include "console/console.h"
#include "murvex/ansi/ansi.h"
#include "murvex/convert/messages.h"
#include "murvex/textview/textgrid.h"
#include "murvex/textview/viewtext.h"
#include "murvex/vga/views.h"

namespace murvex {

namespace {

// Runs one pass over the file; false when it cannot be opened or a read
// failed on the way (the disk's error, or no answer within the console's
// deadline), as the viewers' passes end: then con::filefault() says why.
template <typename Pass>
bool pass(const char* path, Pass&& body) {
    con::File* f = con::fopen(path, "rb");
    if (!f) return false;
    body(f);
    const bool failed = con::ferror(f) != 0;
    con::fclose(f);
    return !failed;
}

// The interpreter fed byte by byte, noting when each cell was last written.
uint32_t renderwritten(con::File* f, const AnsiTarget& t, bool hasesc,
                       std::vector<uint32_t>& written) {
    AnsiStream in(t, hasesc);
    written.assign(std::size_t{t.rows} * t.columns, 0);
    uint32_t read = 0;
    for (int b = con::readbyte(f); b >= 0; b = con::readbyte(f)) {
        const std::size_t at = std::size_t{in.row()} * t.columns + in.col();
        const uint64_t before = in.cells();
        ++read;
        const bool going = in.feed(static_cast<uint8_t>(b));
        // A byte writes at most one cell, where the cursor stood.
        if (in.cells() != before) written[at] = read;
        if (!going) break;
    }
    return in.deepest();
}

bool loadtext(const char* path, uint32_t columns, LoadedPicture& pic,
              std::vector<uint32_t>* written, bool lfnewline, bool scene) {
    const TextGridShape shape = convertgridshape(columns, scene);
    bool hasesc = false;
    uint32_t lines = 0, size = 0;
    // The size as the directory gives it, counted only as far as it matters:
    // past half the grid, twice the file fills it.
    if (!pass(path, [&](con::File* f) {
            while (size <= shape.bytes / 2 && con::readbyte(f) >= 0) ++size;
        }))
        return false;
    if (!pass(path, [&](con::File* f) { prescan(f, hasesc, lines); })) return false;
    const uint32_t bufsize = std::min(picturearea(hasesc, size, lines, shape), shape.bytes);
    pic.block.assign(shape.bytes, 0);
    for (uint32_t i = 0; i < bufsize; i += 2) {
        pic.block[i] = 32;
        pic.block[i + 1] = 15;
    }
    uint32_t deepest = 0;
    if (!pass(path, [&](con::File* f) {
            AnsiTarget grid = textgrid(pic.block.data(), bufsize, shape);
            grid.lfnewline = lfnewline;
            grid.scene = scene;
            pic.owncolours.clear();
            if (scene) grid.owncolours = &pic.owncolours;
            if (written)
                deepest = renderwritten(f, grid, hasesc, *written);
            else
                renderansi(f, grid, hasesc, deepest);
        }))
        return false;
    pic.rows = std::max<uint32_t>(deepest + 1, 25);
    if (written) written->resize(std::size_t{pic.rows} * shape.columns);
    if (!pic.owncolours.empty()) pic.owncolours.resize(std::size_t{pic.rows} * shape.columns * 2);
    pic.columns = shape.columns;
    pic.width = pic.lines = 0;
    return true;
}

const VgaRaster& viewraster(Viewer viewer) {
    return viewer == Viewer::vga640 ? vga640.raster : vga320.raster;
}

// The raster's rows 0 to lastrow, its whole width.
void rastersize(const VgaRaster& raster, uint32_t lastrow, LoadedPicture& pic) {
    pic.rows = lastrow + 1;
    pic.columns = raster.columns;
    pic.width = raster.linebytes();
    pic.lines = pic.rows * static_cast<uint32_t>(raster.cells.height);
}

}  // namespace

std::string imagerefusal(uint64_t width, uint64_t height) {
    const uint64_t pixels = width * height;
    if (pixels <= image_pixel_most) return {};
    return grouped(width) + "x" + grouped(height) + " pixels, " + grouped(pixels) + ": at most " +
           grouped(image_pixel_most);
}

bool loadraster(const char* path, Viewer viewer, LoadedPicture& pic, uint32_t columns, bool ice) {
    const VgaRaster raster = rasterwidth(viewraster(viewer), columns);
    bool hasesc = false;
    uint32_t lines = 0;
    if (!pass(path, [&](con::File* f) { prescan(f, Prescan::whole, hasesc, lines); })) return false;
    // The viewer clears the first `cleared` bytes; the interpreter blanks any
    // row beyond as the cursor first reaches it. The rest stays black here.
    const uint32_t cleared = clearbytes(raster, lines);
    pic.block.assign(raster.bytes, 0);
    uint32_t deepest = 0;
    if (!pass(path, [&](con::File* f) {
            renderansi(f, vgagrid(raster, pic.block.data(), cleared, ice), hasesc, deepest);
        }))
        return false;
    rastersize(raster, deepest, pic);
    return true;
}

void drawraster(const Picture& p, Viewer viewer, LoadedPicture& pic) {
    const VgaRaster raster = rasterwidth(viewraster(viewer), p.width);
    pic.block.assign(raster.bytes, 0);
    rastersize(raster, drawpicture(raster, p, pic.block.data()), pic);
}

bool loadpicture(const char* path, Viewer viewer, LoadedPicture& pic, uint32_t columns,
                 std::vector<uint32_t>* written, bool lfnewline, bool scene) {
    switch (viewer) {
    case Viewer::text:
        return loadtext(path, columns, pic, written, lfnewline, scene);
    case Viewer::vga320:
    case Viewer::vga640:
        return loadraster(path, viewer, pic, rastercolumns, false);
    }
    return false;
}

}  // namespace murvex
