// Pictures handed out of the PC: the run's picture service, named as the
// programs call it.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

uint32_t terminalcolumns() {
    if (!::isatty(STDOUT_FILENO)) return 0;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    // A terminal that gives no size (a serial line) may have it set by hand.
    const char* env = std::getenv("COLUMNS");
    if (!env || std::string(env).find_first_not_of("0123456789") != std::string::npos ||
        std::string(env).size() > 5)
        return 0;
    return static_cast<uint32_t>(std::atoi(env));
}

}  // namespace con
