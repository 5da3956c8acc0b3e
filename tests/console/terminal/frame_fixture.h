// What the terminal output's tests share: pages, the emulator they are
// fed into, and the checks of what it shows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "console/pc/cp437.h"
#include "console/terminal/frame.h"
#include "console/terminal/glyphs.h"
#include "murvex/viewer/menuscreen.h"
#include "support/busy_page.h"
#include "support/emulator.h"
#include "support/vga_colours.h"

namespace frame_tests {

using con::TermCaps;
using con::TermColours;
using con::TermPage;
using con::TermScreen;
using vtest::Emulator;

using vtest::busy_page;
using vtest::Vram;

inline Vram page_of(uint8_t ch, uint8_t attr) {
    Vram v;
    for (int i = 0; i < 2000; ++i) v[2 * i] = ch, v[2 * i + 1] = attr;
    return v;
}

inline void put(Vram& v, int col, int row, uint8_t ch, uint8_t attr) {
    v[2 * (row * 80 + col)] = ch;
    v[2 * (row * 80 + col) + 1] = attr;
}

// Every glyph, in changing colours.
inline Vram all_glyphs() {
    Vram v;
    for (int i = 0; i < 2000; ++i) v[2 * i] = static_cast<uint8_t>(i), v[2 * i + 1] = (i / 7) % 128;
    return v;
}

// Every foreground on every background, with a glyph that shows both.
inline Vram all_colour_pairs() {
    Vram v;
    for (int i = 0; i < 2000; ++i) v[2 * i] = "A\xB1\xDC+"[i % 4], v[2 * i + 1] = i % 128;
    return v;
}

// Blinking cells among steady ones, some blank.
inline Vram blinking() {
    Vram v = page_of(' ', 0x07);
    for (int i = 0; i < 2000; i += 3)
        v[2 * i] = static_cast<uint8_t>('a' + i % 26), v[2 * i + 1] = 0x80 | (i % 128);
    for (int i = 1; i < 2000; i += 9) v[2 * i + 1] = 0x9F;
    return v;
}

inline Vram menu() {
    Vram v;
    std::memcpy(v.data(), murvex::menuscreen.data(), 4000);
    return v;
}

// 24-bit colours exactly; 16 through the VGA palette; 256 as the entry chosen,
// in whatever colour the emulator's own palette gives it.
inline uint32_t expected_rgb(const Emulator& e, TermColours depth, int colour) {
    if (depth == TermColours::palette256) return e.palette(vtest::vga_nearest_xterm256[colour]);
    return vtest::vga_colours[colour];
}

inline TermPage page(const Vram& v, bool blink_visible = true, int cursor_col = -1,
                     int cursor_row = 0) {
    TermPage p = con::page_from_text(v.data(), blink_visible);
    p.cursor_on = cursor_col >= 0;
    p.cursor_col = cursor_col < 0 ? 0 : cursor_col;
    p.cursor_row = cursor_row;
    return p;
}

// The emulator's cells against the page: glyph, colours, blink; nothing drawn
// outside the 80x25 page; the cursor where the machine has it. A glyph the
// terminal draws two columns wide (as the probe found, in caps) is shown as a
// one-column look-alike.
inline ::testing::AssertionResult shows(const Emulator& e, const Vram& v, TermColours depth,
                                        const TermPage& p, bool blink_visible = true,
                                        const TermCaps& caps = {}) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const uint8_t ch = v[2 * (r * 80 + c)], a = v[2 * (r * 80 + c) + 1];
            const bool hidden = (a & 0x80) && !blink_visible;
            const con::TermCell sent =
                con::cell_as_sent(con::term_cell(hidden ? ' ' : ch, a & 15, (a >> 4) & 7), caps);
            const bool blank = con::glyph_blank(con::cell_glyph(sent));
            const Emulator::Cell got = e.at(r, c);
            const uint32_t bg = expected_rgb(e, depth, con::cell_bg(sent)),
                           fg = expected_rgb(e, depth, con::cell_fg(sent));
            bool ok = got.bg == bg && !got.blink && got.width == 1;
            if (blank) {
                ok = ok && (got.glyph == 0 || got.glyph == U' ');
            } else {
                ok = ok && got.glyph == con::cp437_shown(con::cell_glyph(sent)) && got.fg == fg;
            }
            if (!ok)
                return ::testing::AssertionFailure()
                       << "cell " << c << "," << r << " byte " << int(ch) << " attr " << int(a)
                       << ": shows U+" << std::hex << uint32_t(got.glyph) << " fg " << got.fg
                       << " bg " << got.bg << " blink " << got.blink << ", wanted fg " << fg
                       << " bg " << bg;
        }
    for (int r = 0; r < 30; ++r)
        for (int c = (r < 25 ? 80 : 0); c < 100; ++c) {
            const Emulator::Cell got = e.at(r, c);
            if (got.glyph != 0 || got.bg != Emulator::default_bg)
                return ::testing::AssertionFailure()
                       << "drawn outside the page at " << c << "," << r;
        }
    if (e.cursor_visible() != p.cursor_on)
        return ::testing::AssertionFailure() << "cursor visible " << e.cursor_visible();
    if (p.cursor_on && (e.cursor_col() != p.cursor_col || e.cursor_row() != p.cursor_row))
        return ::testing::AssertionFailure()
               << "cursor at " << e.cursor_col() << "," << e.cursor_row() << ", wanted "
               << p.cursor_col << "," << p.cursor_row;
    return ::testing::AssertionSuccess();
}

// How many CSI sequences of plain numbers in f end in `final`.
inline int sequences_ending(const std::string& f, char final) {
    int n = 0;
    for (std::size_t at = f.find("\x1b["); at != std::string::npos; at = f.find("\x1b[", at + 1)) {
        const std::size_t end = f.find_first_not_of("0123456789;", at + 2);
        n += end != std::string::npos && f[end] == final;
    }
    return n;
}

// A frame's bytes must hold no REP (CSI n b) for a terminal that did not say
// it repeats: libvterm repeats anyway, so what it shows cannot tell.
inline ::testing::AssertionResult no_rep_unless_told(const std::string& f, const TermCaps& caps) {
    if (caps.repeat || sequences_ending(f, 'b') == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "REP sent to a terminal that has none";
}

inline std::string frame(const TermScreen& now, const TermPage& next, const TermCaps& caps) {
    std::string out;
    con::encode_frame(now, next, caps, out);
    return out;
}

const TermColours depths[] = {TermColours::truecolour, TermColours::palette256,
                              TermColours::ansi16};

// The terminals the frames go to: one that leaves the start's probe
// unanswered, libvterm answering it (every glyph one column wide, REP), and
// libvterm playing a CJK terminal, which draws the ambiguous glyphs two wide.
enum class Probe { unanswered, narrow, ambiguous_wide };
inline const char* probe_name(Probe p) {
    return p == Probe::unanswered ? "probe unanswered"
           : p == Probe::narrow   ? "glyphs one column wide"
                                  : "ambiguous glyphs two columns wide";
}

// A terminal with the probe sent and its answers in caps, as at start.
inline std::unique_ptr<Emulator> terminal(Probe probe, TermCaps& caps) {
    auto e = std::make_unique<Emulator>(30, 100, probe == Probe::ambiguous_wide);
    if (probe != Probe::unanswered) {
        EXPECT_TRUE(vtest::answer_probe(*e, caps));
    }
    return e;
}

}  // namespace frame_tests
