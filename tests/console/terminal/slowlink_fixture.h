// What the slow-link tests share: murvex on a pseudo-terminal read at a
// link's pace into libvterm, and the checks of the pages it shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/pc/cp437.h"
#include "console/terminal/colours.h"
#include "console/terminal/frame.h"
#include "console/terminal/glyphs.h"
#include "support/ansi_picture.h"
#include "support/emulator.h"
#include "support/pty_terminal.h"
#include "support/run.h"
#include "support/tmux.h"

namespace slowlink_tests {

using vtest::Emulator;

constexpr int picture_rows = 60;
constexpr std::size_t row_bytes = 160;
constexpr std::size_t slow_link = 4000;  // bytes a second

// The picture's rows as the machine holds them, from a headless visit with
// browse on: its top, a page down, its end (the row the last wrap opened
// is blank).
inline std::vector<std::string> picture(const vtest::TempDir& dir) {
    const vtest::RunResult r =
        vtest::run(MURVEX_BIN, dir.path(), {"b\nEnter\nPgDn\nEnd\nEsc\nEsc\n"});
    const std::string top = vtest::snapshot(r, "0003").vram, down = vtest::snapshot(r, "0004").vram,
                      end = vtest::snapshot(r, "0005").vram;
    std::vector<std::string> rows(picture_rows + 1);
    for (int i = 0; i < 25; ++i) {
        rows[i] = top.substr(i * row_bytes, row_bytes);
        rows[25 + i] = down.substr(i * row_bytes, row_bytes);
        rows[picture_rows - 24 + i] = end.substr(i * row_bytes, row_bytes);
    }
    return rows;
}

// Whether the terminal shows code page glyph `ch` as `got`; a blank may be
// a cell never written.
inline bool glyph_shows(char32_t got, uint8_t ch) {
    return con::glyph_blank(ch) ? got == 0 || got == U' ' : got == con::cp437_shown(ch);
}

// Whether screen row `r` shows cells [from, to) of a row of the machine's
// cells: glyphs and 24-bit colours.
inline bool cells_show(const Emulator& e, int r, const std::string& cells, int from, int to) {
    for (int c = from; c < to; ++c) {
        const auto ch = static_cast<uint8_t>(cells[2 * c]),
                   a = static_cast<uint8_t>(cells[2 * c + 1]);
        const Emulator::Cell got = e.at(r, c);
        if (!glyph_shows(got.glyph, ch) || got.bg != con::vga_rgb[(a >> 4) & 7] ||
            (!con::glyph_blank(ch) && got.fg != con::vga_rgb[a & 15]))
            return false;
    }
    return true;
}

inline bool row_shows(const Emulator& e, int r, const std::string& cells) {
    return cells_show(e, r, cells, 0, 80);
}

inline bool shows_page(const Emulator& e, const std::string& vram) {
    for (int r = 0; r < 25; ++r)
        if (!row_shows(e, r, vram.substr(r * row_bytes, row_bytes))) return false;
    return true;
}

inline bool row_blank(const Emulator& e, int r) {
    for (int c = 0; c < 80; ++c)
        if (e.at(r, c).glyph != 0 && e.at(r, c).glyph != U' ') return false;
    return true;
}

// A page of the scroll-in: its rows rising from the bottom row, or a
// screenful from some row on; rows beyond the picture blank.
inline bool a_page_of(const Emulator& e, const std::vector<std::string>& rows) {
    for (int top = -24; top <= picture_rows - 24; ++top) {
        bool all = true;
        for (int r = 0; r < 25 && all; ++r) {
            const int p = top + r;
            all = p < 0 || p > picture_rows ? row_blank(e, r) : row_shows(e, r, rows[p]);
        }
        if (all) return true;
    }
    return false;
}

inline std::string screen_of(const Emulator& e) { return vtest::screen_text(e); }

// murvex on a link of `bytes_per_second` in `dir`, taking snapshots: once
// the terminal shows the menu, Enter opens the first picture.
struct SlowRun {
    SlowRun(const vtest::TempDir& dir, std::size_t bytes_per_second,
            std::map<std::string, std::string> env = {})
        : snaps(dir.path() / "snaps"), t([&] {
              vtest::PtyOptions o;
              o.program = MURVEX_BIN;
              o.cwd = dir.path();
              o.env = std::move(env);
              o.env["VORK_COLORS"] = "24bit";
              o.env["VORK_SNAPSHOTS"] = snaps.string();
              o.bytes_per_second = bytes_per_second;
              return o;
          }()) {}

    // Waits for the menu on the terminal, then presses Enter: false when it
    // never came. `menu_bytes` is what the terminal had read by then.
    bool open_picture() {
        if (!vtest::eventually([&] { return vtest::fs::exists(snaps / "0001.json"); }))
            return false;
        const std::string menu = vtest::read_file(snaps / "0001.vram");
        if (!t.wait_for([&](const Emulator& e) { return shows_page(e, menu); })) return false;
        menu_bytes = t.received().size();
        t.type("\r");
        return true;
    }

    // Once the program waits in the picture (snapshot 0002), whether the
    // terminal comes to show that page.
    bool catches_up(std::string& seen) {
        if (!vtest::eventually([&] { return vtest::fs::exists(snaps / "0002.json"); },
                               std::chrono::seconds(60)))
            return false;
        through = t.received().size() + t.unread();
        const std::string last = vtest::read_file(snaps / "0002.vram");
        const bool shown = t.wait_for([&](const Emulator& e) { return shows_page(e, last); },
                                      std::chrono::seconds(60));
        t.look([&](const Emulator& e) { seen = screen_of(e); });
        return shown;
    }

    // Esc back to the menu, Esc out: whether the program ended well.
    bool quits() {
        t.type("\x1b");
        if (!vtest::eventually([&] { return vtest::fs::exists(snaps / "0003.json"); }))
            return false;
        t.type("\x1b");
        const auto end = t.wait_end(std::chrono::seconds(60));
        return end && end->status == 0;
    }

    // Each frame the terminal got after the menu, fed into `replay`, with
    // its size: frames end with the question whose answer says the terminal
    // read them.
    void each_frame(Emulator& replay, const std::function<void(std::size_t)>& frame) const {
        const std::string got = t.received();
        std::size_t from = 0;
        for (std::size_t end; (end = got.find("\x1b[5n", from)) != std::string::npos;
             from = end + 4) {
            replay.feed(got.substr(from, end + 4 - from));
            if (end >= menu_bytes) frame(end + 4 - from);
        }
    }

    vtest::fs::path snaps;
    vtest::PtyTerminal t;
    std::size_t menu_bytes = 0;  // read by the terminal before Enter
    std::size_t through = 0;     // written by the program when it waited in the picture
};

}  // namespace slowlink_tests
