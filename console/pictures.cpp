// Pictures handed out of the PC: the run's picture service, named as the
// programs call it.
#include "console/console.h"
#include "console/run/pictureout.h"

namespace con {

std::string writetextpng(const char* path, const uint8_t* cells, uint32_t rows, int scale) {
    return write_text_png(path, cells, rows, scale);
}

std::string writerasterpng(const char* path, const uint8_t* pix, uint32_t width, uint32_t lines,
                           int scale) {
    return write_raster_png(path, pix, width, lines, scale);
}

std::string printtext(const uint8_t* cells, uint32_t rows) { return print_text(cells, rows); }

}  // namespace con
