// The viewers in a real terminal (tmux), as a person uses them: a picture
// chosen in the menu, shown, moved with the keys, and the menu back after Esc.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/emulator.h"
#include "support/run.h"
#include "support/tmux.h"
#include "support/vga_colours.h"

namespace {

using vtest::quoted;
using vtest::TempDir;
using vtest::Tmux;

constexpr int cols = 100, rows = 30;

std::vector<std::string> lines(const std::string& screen) {
    std::vector<std::string> out;
    std::istringstream in(screen);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The row of the pane's lines that begins with `text`; -1 if none does.
int row_of(const std::vector<std::string>& ls, const std::string& text) {
    for (std::size_t r = 0; r < ls.size(); ++r)
        if (ls[r].starts_with(text)) return static_cast<int>(r);
    return -1;
}
int row_of(const Tmux& t, const std::string& text) { return row_of(lines(t.screen()), text); }

// The picture as a person sees it: each cell's upper and lower colour, which
// either half block can show; read by feeding the pane with its colours into
// a terminal emulator.
std::vector<std::pair<uint32_t, uint32_t>> halves(const Tmux& t) {
    vtest::Emulator e(rows, cols);
    // With the blanks at the ends of rows, which carry colours too.
    const auto ls = lines(t.command("capture-pane -p -e -N -t t"));
    for (std::size_t r = 0; r < ls.size(); ++r) e.feed((r ? "\r\n" : "") + ls[r]);
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const auto cell = e.at(r, c);
            if (cell.glyph == U'▀')
                out.emplace_back(cell.fg, cell.bg);
            else if (cell.glyph == U'▄')
                out.emplace_back(cell.bg, cell.fg);
            else if (cell.glyph == U'█')
                out.emplace_back(cell.fg, cell.fg);
            else
                out.emplace_back(cell.bg, cell.bg);
        }
    return out;
}

// The pane once it has stopped changing.
std::string settled(const Tmux& t) {
    std::string before = t.screen(true);
    for (int n = 0; n < 50; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const std::string now = t.screen(true);
        if (now == before) return now;
        before = now;
    }
    return before;
}

// murvex started in tmux in the directory, its menu up with the picture's
// name in the file panel and drawn to the end.
void start(const Tmux& t, const std::string& picture) {
    t.type("VORK_COLORS=24bit " + quoted(MURVEX_BIN));
    ASSERT_TRUE(t.wait_for_text("Speed +/- [10]")) << t.screen();
    ASSERT_TRUE(t.wait_for_text(picture)) << t.screen();
    settled(t);
}

// The characters of a pane row, one per cell.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(line.substr(i, len));
        i += len;
    }
    return out;
}

// Nothing beside the 80x25 page: no picture left over.
void expect_page_alone(const Tmux& t) {
    const auto ls = lines(t.screen());
    for (std::size_t r = 0; r < ls.size(); ++r) {
        const auto cs = cells(ls[r]);
        for (std::size_t c = r < 25 ? 80 : 0; c < cs.size(); ++c)
            ASSERT_EQ(cs[c], " ") << "left over at " << c << "," << r << "\n" << t.screen();
    }
}

TEST(ViewersEndToEnd, TextViewerScrollsInAndBrowses) {
    NEED_TMUX();
    TempDir dir;
    std::string picture;
    for (int i = 1; i <= 60; ++i)
        picture += "LINE " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    dir.write("TALL.VRK", picture);
    Tmux t(dir.path(), cols, rows);
    start(t, "TALL.VRK");
    const std::string menu = t.screen();
    t.keys("Enter");

    // The first line comes in at the foot and rises: seen on several rows on
    // its way up, at the speed of 10 (80 ms every second step, about a
    // second for the rise). One look at the pane per sample.
    std::set<int> seen;
    int looks = 0;
    ASSERT_TRUE(t.wait([&] {
        const auto ls = lines(t.screen());
        ++looks;
        const int r = row_of(ls, "LINE 01");
        if (r >= 0) seen.insert(r);
        return row_of(ls, "LINE 60") == 23;
    })) << t.screen();
    std::string rows_seen;
    for (int r : seen) rows_seen += " " + std::to_string(r);
    ASSERT_GE(seen.size(), 3u) << "the picture scrolls in rather than appearing: its first line "
                               << "was seen on " << seen.size() << " rows (" << rows_seen
                               << " ) in " << looks << " looks at the pane";
    EXPECT_GE(*seen.rbegin(), 12) << "coming in from the foot: rows" << rows_seen;
    EXPECT_EQ(row_of(t, "LINE 37"), 0) << "the last screenful stands\n" << t.screen();

    struct Step {
        const char* key;
        const char* top;
    } steps[] = {{"Home", "LINE 01"},   {"PageDown", "LINE 26"}, {"PageDown", "LINE 37"},
                 {"PageUp", "LINE 12"}, {"End", "LINE 37"},      {"Home", "LINE 01"}};
    for (const Step& s : steps) {
        t.keys(s.key);
        EXPECT_TRUE(t.wait([&] { return row_of(t, s.top) == 0; }))
            << s.key << " should show " << s.top << " at the top\n"
            << t.screen();
    }

    t.keys("Escape");
    ASSERT_TRUE(t.wait([&] { return t.screen() == menu; })) << "the menu back with its fields\n"
                                                            << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for_text("murvex vers 4.0"));
}

// A picture of coloured bars, 150 text rows (the last row, 150, is the empty
// one after the last line end): taller than the 66 rows of the 320x200
// view, so the keys move it. Row r is in colour 1 + r % 15, full blocks in
// its left half and upper half blocks in its right, up to column 79: an
// 80th would wrap, and the line end would leave a row empty.
constexpr int bars_lastrow = 150;
int bar_colour(int row) { return 1 + row % 15; }

std::string bars() {
    static const char digit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};  // PC colour to ANSI
    std::string out;
    for (int r = 0; r < bars_lastrow; ++r) {
        const int c = bar_colour(r);
        out += "\x1b[0;";
        if (c & 8) out += "1;";
        out += {'3', digit[c & 7], 'm'};
        out += std::string(40, '\xDB') + std::string(39, '\xDF');
        out += "\r\n";
    }
    return out;
}

// What the 100x30 pane shows of the 320x200 view from raster row `toprow`:
// the screen in columns 10 to 89 (80 samples across, 60 down), the raster
// its middle half. Three pixel lines to a text row; a full block is its
// colour on all three, an upper half block on the first.
std::vector<std::pair<uint32_t, uint32_t>> bars_seen(int toprow) {
    auto pixel = [&](int x, int line) -> uint32_t {
        const int l = toprow * 3 + line, row = l / 3;
        const int cell = (x - 80) / 2;
        if (x < 80 || cell >= 79 || row >= bars_lastrow) return vtest::vga_colours[0];
        const bool full = cell < 40;
        return vtest::vga_colours[full || l % 3 == 0 ? bar_colour(row) : 0];
    };
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c < 10 || c >= 90) {
                out.emplace_back(vtest::Emulator::default_bg, vtest::Emulator::default_bg);
                continue;
            }
            const int x = 4 * (c - 10) + 2;  // the pixel under each sample's centre
            out.emplace_back(pixel(x, (4 * r + 1) * 200 / 120), pixel(x, (4 * r + 3) * 200 / 120));
        }
    return out;
}

TEST(ViewersEndToEnd, VgaViewerShowsThePictureInBlocksAndScrolls) {
    NEED_TMUX();
    TempDir dir;
    dir.write("BARS.VRK", bars());
    Tmux t(dir.path(), cols, rows);
    start(t, "BARS.VRK");
    t.keys("v");
    ASSERT_TRUE(t.wait_for_text("Vga [320x200]"));
    settled(t);
    const std::string menu = t.screen();
    t.keys("Enter");

    // The 4:3 screen fills the 30 rows in the middle 80 columns; the raster
    // is its middle half, columns 30 to 69, black around it.
    auto picture_shown = [&] {
        const auto ls = lines(t.screen());
        if (ls.size() < static_cast<std::size_t>(rows)) return false;
        int blocks = 0;
        for (const std::string& l : ls) {
            for (std::size_t at = l.find("▀"); at != std::string::npos; at = l.find("▀", at + 1))
                ++blocks;
            for (std::size_t at = l.find("▄"); at != std::string::npos; at = l.find("▄", at + 1))
                ++blocks;
        }
        return blocks > 0 && t.screen().find("Speed") == std::string::npos;
    };
    ASSERT_TRUE(t.wait(picture_shown)) << t.screen();
    for (const std::string& l : lines(t.screen())) {
        // Every row: blank, then at most the 40 picture columns, then blank.
        const auto cs = cells(l);
        for (std::size_t c = 0; c < cs.size(); ++c)
            if (c < 30 || c >= 70) {
                ASSERT_EQ(cs[c], " ") << c << ": " << l;
            }
    }
    const std::string coloured = t.screen(true);
    EXPECT_NE(coloured.find("\x1b[38;2;"), std::string::npos) << "the VGA's own colours";

    // A plain key stops a scroll-in still running and is ignored after it:
    // either way the last screenful then stands. Each key then shows the
    // screenful its rows say, in the VGA's own colours.
    t.keys("x");
    struct Step {
        const char* key;
        int toprow;
    } steps[] = {{"", bars_lastrow - 65},
                 {"Up", bars_lastrow - 67},
                 {"Down", bars_lastrow - 65},
                 {"Home", 0},
                 {"Down", 2},
                 {"PageDown", 67},
                 {"End", bars_lastrow - 65}};
    for (const Step& s : steps) {
        if (*s.key) t.keys(s.key);
        EXPECT_TRUE(t.wait([&] { return halves(t) == bars_seen(s.toprow); }))
            << (*s.key ? s.key : "the scroll-in") << " should show rows from " << s.toprow << "\n"
            << t.screen();
    }

    t.keys("Escape");
    ASSERT_TRUE(t.wait([&] { return t.screen() == menu; }))
        << "the menu intact, nothing of the picture left\n"
        << t.screen();
    expect_page_alone(t);

    // The 640x480 view alike; again a plain key first, so that Esc never
    // lands in the scroll-in, which it would only stop.
    t.keys("v");
    ASSERT_TRUE(t.wait_for_text("Vga [640x480]"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait(picture_shown)) << t.screen();
    t.keys("x");
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Vga [640x480]")) << t.screen();
    expect_page_alone(t);
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for_text("murvex vers 4.0"));
}

}  // namespace
