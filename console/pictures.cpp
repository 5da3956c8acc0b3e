// Pictures handed out of the PC: the run's picture service, named as the
// programs call it.
#include "console/host.h"
#include "console/run/pictureout.h"
#include "console/run/session.h"

namespace con {

std::string pngrefusal(const char* path, const char* source) {
    return png_refusal(path, Session::get().dos.resolve(source));
}

std::string writetextpng(const char* path, const uint8_t* cells, uint32_t rows, int scale,
                         const TextLook& look) {
    return write_text_png(path, cells, rows, scale, look);
}

PngSize textpngsize(uint32_t rows, int scale, const TextLook& look) {
    const auto [width, height] = text_png_size(rows, scale, look);
    return {width, height};
}

std::string writerasterpng(const char* path, const uint8_t* pix, uint32_t width, uint32_t lines,
                           int scale, const std::vector<uint32_t>& palette) {
    return write_raster_png(path, pix, width, lines, scale, palette);
}

std::string printtext(const uint8_t* cells, uint32_t rows, const TextLook& look,
                      const uint32_t* arrived, unsigned baud) {
    return print_text(cells, rows, look, arrived, baud);
}

}  // namespace con
