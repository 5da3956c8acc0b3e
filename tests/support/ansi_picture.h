// A block-art picture file of any number of rows, made here from a formula:
// shade characters in colours that drift along each row, full 80-column rows
// that wrap with no line ends, as art packs' pictures often are.
#pragma once

#include <cmath>
#include <string>

namespace vtest {

inline std::string ansi_picture(int rows) {
    static constexpr unsigned char shades[] = {0xB0, 0xB1, 0xB2, 0xDB};
    std::string out;
    for (int r = 0; r < rows; ++r) {
        int last_fg = -1, last_bg = -1;
        for (int c = 0; c < 80; ++c) {
            const double v = (std::sin(c * 0.11 + r * 0.05) + std::sin(r * 0.17 - c * 0.03) +
                              std::sin((c + 2 * r) * 0.07)) /
                                 6 +
                             0.5;
            const int fg = 1 + static_cast<int>(v * 14) % 15, bg = static_cast<int>(v * 7) % 8;
            if (fg != last_fg || bg != last_bg) {
                out += "\x1b[" + std::to_string(fg > 7 ? 1 : 0) + ";" +
                       std::to_string(30 + (fg & 7)) + ";" + std::to_string(40 + bg) + "m";
                last_fg = fg;
                last_bg = bg;
            }
            out += static_cast<char>(shades[static_cast<int>(v * 4) % 4]);
        }
    }
    return out;
}

}  // namespace vtest
