// Pictures for the VGA viewers' tests, and the screens they must give. Every
// cell is an upper half block in colours of its own, so each raster row, each
// of its pixel lines and each cell column can be told apart on the screen.
// Also the two viewers as the tests see them, and a run of murvex showing a
// picture in one of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "support/run.h"

namespace vtest {

struct HalfBlockPicture {
    uint32_t lastrow = 0;

    // The first three cells spell the row number, so no two rows look alike.
    static int fg(uint32_t r, int c) {
        if (c == 0) return static_cast<int>(r % 15) + 1;
        if (c == 1) return static_cast<int>(r / 15 % 15) + 1;
        if (c == 2) return static_cast<int>(r / 225) + 1;
        return static_cast<int>((r * 7 + c) % 15) + 1;
    }
    static int bg(uint32_t r, int c) { return static_cast<int>((r + 3 * c) % 8); }

    // Rows 0 to lastrow of 80 cells each. The 80th cell wraps to the next row,
    // so each row ends with a step back up and a line feed: the file has
    // lastrow line ends and its last row is lastrow.
    std::string ansi() const {
        static const char digit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};  // PC colour to ANSI
        std::string out;
        for (uint32_t r = 0; r <= lastrow; ++r) {
            for (int c = 0; c < 80; ++c) {
                out += "\x1b[0;";
                if (fg(r, c) & 8) out += "1;";
                out += {'3', digit[fg(r, c) & 7], ';', '4', digit[bg(r, c)], 'm'};
                out += '\xDF';
            }
            out += "\x1b[A";
            if (r < lastrow) out += '\n';
        }
        return out;
    }

    // The raster pixels: an upper half block is the top line of three in the
    // 320 view, the top two lines of five in the 640 view.
    int raster320(uint32_t row, int line, int x) const {
        if (row > lastrow) return 0;
        return line == 0 ? fg(row, x / 2) : bg(row, x / 2);
    }
    int raster640(uint32_t row, int line, int x) const {
        if (row > lastrow) return 0;
        return line < 2 ? fg(row, x / 3) : bg(row, x / 3);
    }
};

// The name of the nth numbered snapshot: "0001", "0002"...
inline std::string numbered(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d", n);
    return name;
}

// Screen line y of a 320x200 view shows raster pixel line y + base (three per
// text row) in columns 80 to 239, up to row upto; everything else is black.
inline int screen320(const HalfBlockPicture& p, int base, uint32_t upto, int x, int y) {
    const int l = y + base;
    if (x < 80 || x >= 240 || l < 0 || static_cast<uint32_t>(l / 3) > upto) return 0;
    return p.raster320(static_cast<uint32_t>(l / 3), l % 3, x - 80);
}

// Screen line y of a 640x480 view shows raster pixel line y + base (five per
// text row) in columns 200 to 439.
inline int screen640(const HalfBlockPicture& p, int base, int x, int y) {
    const int l = y + base;
    if (x < 200 || x >= 440 || l < 0) return 0;
    return p.raster640(static_cast<uint32_t>(l / 5), l % 5, x - 200);
}

// The whole screen of a graphics snapshot against the view with this base,
// drawn up to raster row upto (a scroll-in that was stopped).
inline ::testing::AssertionResult shows(const Snapshot& s, const HalfBlockPicture& p, int base,
                                        uint32_t upto = UINT32_MAX) {
    if (!s.exists) return ::testing::AssertionFailure() << "no such snapshot";
    const bool is320 = s.width == 320 && s.height == 200;
    if (!is320 && !(s.width == 640 && s.height == 480))
        return ::testing::AssertionFailure() << "not a graphics screen: " << s.json;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int want = is320 ? screen320(p, base, upto, x, y) : screen640(p, base, x, y);
            if (s.pixel(x, y) != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << s.pixel(x, y) << ", not "
                       << want << " (base " << base << ")";
        }
    return ::testing::AssertionSuccess();
}

// Every graphics snapshot of a run is black outside the raster's columns.
inline ::testing::AssertionResult black_outside_raster(const RunResult& r) {
    int seen = 0;
    for (const auto& name : snapshot_names(r)) {
        Snapshot s = snapshot(r, name);
        if (s.width == 0) continue;
        ++seen;
        const int from = s.width == 320 ? 80 : 200, to = s.width == 320 ? 240 : 440;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if ((x < from || x >= to) && s.pixel(x, y) != 0)
                    return ::testing::AssertionFailure() << "snapshot " << name << " pixel (" << x
                                                         << ", " << y << ") is " << s.pixel(x, y);
    }
    if (seen == 0) return ::testing::AssertionFailure() << "no graphics snapshot";
    return ::testing::AssertionSuccess();
}

// A VGA viewer from outside: how the menu picks it and where its screen puts
// the picture's rows. Written out here rather than taken from the program,
// so that the tests check the program's numbers.
struct VgaViewer {
    const char* name;
    const char* choose;   // the menu keys before Enter: V once or twice
    int keys;             // how many those are
    int mode;             // its video mode, as the snapshots give it
    int cellwidth;        // pixels across a raster cell
    int rowlines;         // pixel lines of a raster row, on the screen too
    int newrowline;       // the first line of each row the scroll-in brings
    uint32_t screenrows;  // whole raster rows on the screen
    const char* banner;   // the word between the dots while it loads
    int bannerattr;

    // The snapshot at the nth key read in the view (the first is read on the
    // screen the view starts with); 0 is the menu before Enter.
    std::string at(int n) const { return numbered(keys + 1 + n); }
    // The screen base (see `shows`) with raster row toprow on the top line.
    constexpr int from_top(uint32_t toprow) const { return rowlines * static_cast<int>(toprow); }
    // The base once the scroll-in has drawn rows 0 to n.
    constexpr int scrolled_in(uint32_t n) const {
        return rowlines * static_cast<int>(n) - newrowline;
    }
    // A raster cell of one colour, as RasterPicture::cell writes it.
    std::string solid(char colour) const {
        std::string s;
        for (int j = 0; j < rowlines; ++j) s += (j ? " " : "") + std::string(cellwidth, colour);
        return s;
    }
};

// clang-format off
// Row n of the scroll-in on lines 195 to 197, above two black lines.
inline constexpr VgaViewer viewer320 = {"vga320", "v ", 1, 19, 2, 3, 195, 66, "Thinking!", 4};
// Row n of the scroll-in on the bottom text row, lines 475 to 479.
inline constexpr VgaViewer viewer640 = {"vga640", "v v ", 2, 18, 3, 5, 475, 96,
                                        "<Insert Quarter>", 8};
// clang-format on

struct Viewing {
    TempDir dir;
    HalfBlockPicture pic;
    RunResult run;
};

// murvex on a directory holding one picture whose last row is lastrow: the
// keys that pick the viewer, Enter, then the keys.
inline void view(Viewing& v, const VgaViewer& viewer, uint32_t lastrow, const std::string& keys,
                 std::map<std::string, std::string> env = {}) {
    v.pic.lastrow = lastrow;
    v.dir.write("PIC.VRK", v.pic.ansi());
    v.run = run(MURVEX_BIN, v.dir.path(), RunOptions{viewer.choose + ("Enter " + keys), env});
}

}  // namespace vtest
