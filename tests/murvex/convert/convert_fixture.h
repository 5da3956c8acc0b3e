// What the converter's tests share: pictures exported and read back, and
// the viewers' screens to compare them with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/monitor/font.h"
#include "console/monitor/render.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/vgapicture.h"
#include "murvex/sauce_record.h"
#include "support/png_read.h"
#include "support/run.h"

namespace convert_tests {

using murvex::catcommand;
using murvex::exportcommand;

using vtest::TempDir;

// PC colour to its ANSI digit.
constexpr char ansidigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

inline std::string sgr(int fg, int bg, bool blink = false) {
    std::string s = "\x1b[0;";
    if (fg & 8) s += "1;";
    if (blink) s += "5;";
    return s + "3" + ansidigit[fg & 7] + ";4" + ansidigit[bg & 7] + "m";
}

// `rows` full rows of 80 cells, each its own glyph and colours: every code
// that draws (the box-drawing range for the ninth dot, the shades, letters,
// the control-code glyphs), with no line ends, so each row wraps into the
// next and the picture ends on an empty row `rows`.
inline std::string busy_picture(int rows) {
    std::string out;
    int code = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 80; ++c) {
            do code = (code + 1) % 256;
            while (code == 10 || code == 13 || code == 26 || code == 27);
            out += sgr((r + c) % 16, (r * 3 + c / 2) % 8) + static_cast<char>(code);
        }
    return out;
}

// The export written by the command, read back.
inline vtest::Apng exported(const TempDir& dir, std::vector<std::string> options) {
    const std::string out = (dir.path() / "OUT.PNG").string();
    std::vector<std::string> args{out};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((dir.path() / "PIC.VRK").string());
    EXPECT_EQ(exportcommand(args), 0);
    return vtest::read_apng(vtest::read_file(out));
}

inline vtest::RunResult view(const TempDir& dir, const std::string& keys) {
    auto r = vtest::run(MURVEX_BIN, dir.path(), {keys});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r;
}

// A cell the export must show: its glyph in its colours.
struct WantCell {
    int row, col;
    uint8_t ch, fg, bg;
};

// The cell's pixels against its glyph in the look's font and cell width,
// the ninth dot repeating the eighth for line drawing.
inline void expect_cells(const con::Frame& f, const con::TextLook& look,
                         const std::vector<WantCell>& cells) {
    const con::GlyphTable font = con::glyph_table(look.font, look.face);
    ASSERT_GT(font.height, 0);
    for (const WantCell& c : cells) {
        std::string want, got;
        for (int y = 0; y < font.height; ++y) {
            const uint8_t bits = font.glyphs[c.ch * font.height + y];
            for (int x = 0; x < look.spacing; ++x) {
                const bool ink =
                    x < 8 ? (bits & (0x80 >> x)) != 0 : c.ch >= 0xC0 && c.ch <= 0xDF && (bits & 1);
                want += ink ? "0123456789ABCDEF"[c.fg] : "0123456789ABCDEF"[c.bg];
                const uint8_t p = f.at(c.col * look.spacing + x, c.row * font.height + y);
                got += p < 16 ? "0123456789ABCDEF"[p] : '?';
            }
            want += '\n';
            got += '\n';
        }
        EXPECT_EQ(got, want) << "cell " << c.row << "," << c.col;
    }
}

}  // namespace convert_tests
