// Pictures rendered the way the viewers render them: the bytes written to a
// real file, read through the console's files, into blocks of the viewers'
// exact sizes whose unblanked part holds a filler no picture draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/run/session.h"
#include "murvex/textview/textgrid.h"
#include "murvex/textview/viewtext.h"
#include "murvex/vga/views.h"
#include "support/run.h"

namespace vtest {

inline constexpr uint8_t filler = 0xEE;
inline const std::string E = "\x1b";  // ESC

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A picture on disk for the length of a test.
class PictureFile {
public:
    explicit PictureFile(const std::string& bytes) { dir_.write("PIC.VRK", bytes); }
    std::string path() const { return (dir_.path() / "PIC.VRK").string(); }

private:
    TempDir dir_;
};

struct TextPicture {
    std::vector<uint8_t> grid;
    uint32_t lastrow = 0, bufsize = 0, lines = 0;
    bool hasesc = false;
    uint32_t rowbytes = 160;
    uint8_t ch(uint32_t row, uint32_t col) const { return grid[row * rowbytes + 2 * col]; }
    uint8_t attr(uint32_t row, uint32_t col) const { return grid[row * rowbytes + 2 * col + 1]; }
};

// The text viewer's two passes. bufsize 0: the picture area as the viewer
// works it out from the file.
inline TextPicture rendertext(const std::string& bytes, uint32_t bufsize = 0) {
    PictureFile pic(bytes);
    TextPicture t;
    con::File* f = con::fopen(pic.path().c_str(), "rb");
    murvex::prescan(f, t.hasesc, t.lines);
    con::fclose(f);
    if (bufsize == 0) {
        if (t.hasesc) {
            bufsize = 2 * static_cast<uint32_t>(bytes.size()) + 4000;
        } else {
            bufsize = t.lines > 2499 ? murvex::textgridbytes : t.lines * 160 + 160;
            if (bufsize < 4000) bufsize = 4000;
        }
    }
    t.bufsize = bufsize;
    t.grid.assign(murvex::textgridbytes, filler);
    for (uint32_t i = 0; i < bufsize && i < murvex::textgridbytes; ++i) t.grid[i] = i % 2 ? 15 : 32;
    f = con::fopen(pic.path().c_str(), "rb");
    t.lastrow = murvex::renderansi(f, t.grid.data(), bufsize, t.hasesc);
    con::fclose(f);
    return t;
}

// The same on the converter's grid of another width, its picture area as
// the converter works it out.
inline TextPicture renderwide(const std::string& bytes, uint32_t columns) {
    PictureFile pic(bytes);
    const murvex::TextGridShape shape = murvex::textgridshape(columns);
    TextPicture t;
    t.rowbytes = shape.rowbytes;
    con::File* f = con::fopen(pic.path().c_str(), "rb");
    murvex::prescan(f, t.hasesc, t.lines);
    con::fclose(f);
    t.bufsize =
        std::min(murvex::picturearea(t.hasesc, static_cast<uint32_t>(bytes.size()), t.lines, shape),
                 shape.bytes);
    t.grid.assign(shape.bytes, filler);
    for (uint32_t i = 0; i < t.bufsize; ++i) t.grid[i] = i % 2 ? 15 : 32;
    f = con::fopen(pic.path().c_str(), "rb");
    t.lastrow = murvex::renderansi(f, murvex::textgrid(t.grid.data(), t.bufsize, shape), t.hasesc);
    con::fclose(f);
    return t;
}

// One of the picture rasters: its pixels and the row reading ended on.
struct RasterPicture {
    std::vector<uint8_t> pix;
    uint32_t lastrow = 0;
    uint32_t rowbytes = 0, linebytes = 0;
    int width = 0, height = 0;

    // A cell's pixels as hex colour digits, line by line: "C2 22 2C".
    std::string cell(uint32_t row, uint32_t col) const {
        std::string s;
        for (int j = 0; j < height; ++j) {
            if (j) s += ' ';
            for (int i = 0; i < width; ++i) {
                uint8_t v = pix[row * rowbytes + j * linebytes + col * width + i];
                s += v < 16 ? "0123456789ABCDEF"[v] : '?';
            }
        }
        return s;
    }
};

// A view's load of the picture, read back as rows of 80 cells of width x
// height pixels: the layout is written out here rather than taken from the
// program, so that the tests check the program's numbers.
inline RasterPicture raster(const murvex::VgaView& view, int width, int height,
                            const std::string& bytes) {
    PictureFile pic(bytes);
    const uint32_t linebytes = 80 * static_cast<uint32_t>(width);
    RasterPicture r{std::vector<uint8_t>(view.raster.bytes, filler),
                    0,
                    linebytes * static_cast<uint32_t>(height),
                    linebytes,
                    width,
                    height};
    r.lastrow = murvex::rasterize(view.raster, pic.path().c_str(), r.pix.data());
    return r;
}
inline RasterPicture raster320(const std::string& bytes) {
    return raster(murvex::vga320, 2, 3, bytes);
}
inline RasterPicture raster640(const std::string& bytes) {
    return raster(murvex::vga640, 3, 5, bytes);
}

}  // namespace vtest
