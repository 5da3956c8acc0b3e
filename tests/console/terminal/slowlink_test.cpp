// murvex on slow links, writing through a pseudo-terminal read into
// libvterm. On a terminal that reads 4 KB a second, far less than a picture's
// scroll-in writes, the frames the link cannot carry are skipped, never cut
// or mixed: every frame the terminal gets is a whole page of the picture, the
// last page stands on it exactly, and the page printed at the end comes
// whole; a picture drawn at a modem's pace stays where the modem is.
// Answers that come late still count; blinking waits for a terminal that is
// behind.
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

namespace {

using vtest::Emulator;

constexpr int picture_rows = 60;
constexpr std::size_t row_bytes = 160;
constexpr std::size_t slow_link = 4000;  // bytes a second

// The picture's rows as the machine holds them, from a headless visit with
// browse on: its top, a page down, its end (the row the last wrap opened
// is blank).
std::vector<std::string> picture(const vtest::TempDir& dir) {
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
bool glyph_shows(char32_t got, uint8_t ch) {
    return con::glyph_blank(ch) ? got == 0 || got == U' ' : got == con::cp437_shown(ch);
}

// Whether screen row `r` shows cells [from, to) of a row of the machine's
// cells: glyphs and 24-bit colours.
bool cells_show(const Emulator& e, int r, const std::string& cells, int from, int to) {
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

bool row_shows(const Emulator& e, int r, const std::string& cells) {
    return cells_show(e, r, cells, 0, 80);
}

bool shows_page(const Emulator& e, const std::string& vram) {
    for (int r = 0; r < 25; ++r)
        if (!row_shows(e, r, vram.substr(r * row_bytes, row_bytes))) return false;
    return true;
}

bool row_blank(const Emulator& e, int r) {
    for (int c = 0; c < 80; ++c)
        if (e.at(r, c).glyph != 0 && e.at(r, c).glyph != U' ') return false;
    return true;
}

// A page of the scroll-in: its rows rising from the bottom row, or a
// screenful from some row on; rows beyond the picture blank.
bool a_page_of(const Emulator& e, const std::vector<std::string>& rows) {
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

std::string screen_of(const Emulator& e) { return vtest::screen_text(e); }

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
        if (!vtest::eventually([&] { return vtest::fs::exists(snaps / "0003.json"); })) return false;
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

TEST(TerminalSlowLink, ScrollInSkipsFramesAndEndsOnTheLastPageExactly) {
    vtest::TempDir dir;
    dir.write("SIXTY.VRK", vtest::ansi_picture(picture_rows));
    const std::vector<std::string> rows = picture(dir);
    SlowRun run(dir, slow_link);
    ASSERT_TRUE(run.open_picture()) << "no menu on the terminal";

    // The scroll-in ends at the program's pace; then the terminal catches up
    // with the page the program waits on.
    std::string seen;
    ASSERT_TRUE(run.catches_up(seen)) << seen;

    // Every frame it got, up to that page, is a whole page of the picture.
    Emulator replay(30, 100);
    std::size_t frames = 0, pages = 0;
    run.each_frame(replay, [&](std::size_t) {
        ++frames;
        // The first frames after Enter may still be the menu's or the
        // viewer's opening; from the first page of the picture on, every one.
        if (pages > 0 || a_page_of(replay, rows)) {
            ++pages;
            EXPECT_TRUE(a_page_of(replay, rows)) << "frame " << frames << "\n" << screen_of(replay);
        }
    });
    EXPECT_GT(pages, 2u);
    // A fast terminal gets a frame for every two rows the picture moves
    // (the scroll-in's pace): this one got far fewer.
    EXPECT_LT(pages, static_cast<std::size_t>(picture_rows / 2))
        << "frames were queued, not skipped";

    // The end: back to the menu, then out; the page printed at the end is
    // the farewell, whole, on the main screen.
    ASSERT_TRUE(run.quits());
    run.t.look([&](const Emulator& e) {
        EXPECT_FALSE(e.alternate_screen());
        EXPECT_TRUE(e.cursor_visible());
    });
    EXPECT_EQ(run.t.row(0), "Vorkadelic");
    EXPECT_EQ(run.t.row(1), "murvex vers 4.0");
    EXPECT_EQ(run.t.received().find('\x18'), std::string::npos) << "a frame was cut off";
}

// A link with a long round trip: the probe's answers come after the first
// frame, which went out on the guess that every glyph takes one column. On a
// terminal that draws the ambiguous glyphs two wide, that frame's glyphs
// rubbed each other out; the answers have the page drawn again, each such
// glyph as its one-column stand-in.
TEST(TerminalSlowLink, LateProbeAnswersOfWideGlyphsHaveThePageDrawnAgain) {
    vtest::TempDir dir;
    vtest::PtyOptions o;
    o.program = MURVEX_BIN;
    o.cwd = dir.path();
    o.env = {{"VORK_COLORS", "24bit"}, {"VORK_SNAPSHOTS", (dir.path() / "snaps").string()}};
    o.ambiguous_wide = true;
    o.answers_from = std::chrono::milliseconds(800);
    vtest::PtyTerminal t(o);
    con::TermCaps caps;
    Emulator asked(30, 100, true);
    ASSERT_TRUE(vtest::answer_probe(asked, caps));

    const vtest::fs::path snaps = dir.path() / "snaps";
    ASSERT_TRUE(vtest::eventually([&] { return vtest::fs::exists(snaps / "0001.json"); }));
    const std::string menu = vtest::read_file(snaps / "0001.vram");
    auto shows_stand_ins = [&](const Emulator& e) {
        for (int i = 0; i < 80 * 25; ++i) {
            const auto ch = static_cast<uint8_t>(menu[2 * i]),
                       a = static_cast<uint8_t>(menu[2 * i + 1]);
            const uint8_t sent =
                con::cell_glyph(con::cell_as_sent(con::term_cell(ch, a & 15, (a >> 4) & 7), caps));
            if (!glyph_shows(e.at(i / 80, i % 80).glyph, sent)) return false;
        }
        return true;
    };
    const bool redrawn = t.wait_for(shows_stand_ins);
    std::string seen;
    t.look([&](const Emulator& e) { seen = screen_of(e); });
    EXPECT_TRUE(redrawn) << seen;
    t.type("\x1b");
    const auto end = t.wait_end();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 0);
}

// A link that splits each answer after its ESC, by far more than the time a
// lone Esc waits for the rest of a sequence: while an answer is owed, the
// ESC waits for its rest, so neither the start's answers nor each frame's
// status answer quits the menu as an Esc key would.
TEST(TerminalSlowLink, AnAnswerSplitAfterItsEscIsNoEscKey) {
    vtest::TempDir dir;
    vtest::PtyOptions o;
    o.program = MURVEX_BIN;
    o.cwd = dir.path();
    o.answers_split = std::chrono::milliseconds(300);
    vtest::PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_text("Browse [OFF]"));
    // Each key has the menu drawn again, and the frame's question answered.
    for (const char* shown : {"Browse [ON", "Browse [OFF]", "Browse [ON"}) {
        t.type("b");
        const bool shows = t.wait_for_text(shown);
        std::string seen;
        t.look([&](const Emulator& e) { seen = screen_of(e); });
        ASSERT_TRUE(shows) << "the menu ended: an answer was taken for Esc\n" << seen;
    }
    t.type("\x1b");
    const auto end = t.wait_end();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 0);
}

// A link with a long round trip and a program that ends at once: the start's
// answers come after the end has begun, and the end waits for them, so none
// is left for the shell to read as typing.
TEST(TerminalSlowLink, AnswersDueAtTheEndAreTakenBeforeItEnds) {
    vtest::TempDir dir;
    vtest::PtyOptions o;
    o.program = "/bin/sh";
    // What the terminal sends after murvex ends, as the shell would read it.
    o.args = {"-c",
              "\"$0\"; echo $? > status.txt; stty -icanon -echo min 0 time 30; "
              "cat -v > left.txt",
              MURVEX_BIN};
    o.cwd = dir.path();
    o.answers_from = std::chrono::milliseconds(1500);
    vtest::PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_text("Browse [OFF]"));
    t.type("\x1b");
    const auto end = t.wait_end(std::chrono::seconds(30));
    ASSERT_TRUE(end);
    EXPECT_EQ(vtest::read_file(dir.path() / "status.txt"), "0\n");
    EXPECT_EQ(vtest::read_file(dir.path() / "left.txt"), "") << "answers left to the shell";
}

// A page standing with a blinking word: each phase sends the word and no
// more; while the terminal reads nothing, the phases pause once the frames
// in flight are unanswered, and go on when it reads again.
TEST(TerminalSlowLink, BlinkSendsOnlyWhatChangesAndPausesWhileTheTerminalIsBehind) {
    vtest::TempDir dir;
    dir.write("BLINK.VRK",
              "\x1b[0;37;44mA page that stands, and one word that \x1b[5;33mBLINKS\x1b[0m");
    vtest::PtyOptions o;
    o.program = MURVEX_BIN;
    o.cwd = dir.path();
    o.env = {{"VORK_COLORS", "24bit"}};
    vtest::PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_text("Browse [OFF]"));
    t.type("b");
    ASSERT_TRUE(t.wait_for_text("Browse [ON"));
    t.type("\r");
    ASSERT_TRUE(t.wait_for_text("one word that BLINKS"));

    auto fences = [](const std::string& s) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = s.find("\x1b[5n", at)) != std::string::npos; at += 4) ++n;
        return n;
    };
    // Three phases, however long a loaded machine takes to show them.
    const std::size_t before = t.received().size();
    std::string phases;
    ASSERT_TRUE(vtest::eventually([&] {
        phases = t.received().substr(before);
        return fences(phases) >= 3;
    })) << "the word does not go on blinking";
    EXPECT_LT(phases.size() / fences(phases), 120u) << "bytes a phase: a page would be thousands";

    // Held for a dozen phases' time, the terminal has at most the two in
    // flight waiting, and maybe a third (an answer 5 s overdue lets one more
    // go, and a test delayed by a loaded machine may see it), of either size;
    // a program whose phases went on would have sent a dozen. The link's own
    // buffers may show fewer than were sent, never more.
    const std::size_t phase = phases.size() / fences(phases);
    t.hold(true);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::size_t read = t.received().size(), behind = t.unread();
    EXPECT_LT(behind, 4 * phase) << "phases went on while the terminal read nothing";
    t.hold(false);
    ASSERT_TRUE(vtest::eventually([&] {
        const std::string s = t.received();
        return s.size() > read + behind && fences(s.substr(read + behind)) >= 2;
    })) << "the blinking did not go on";

    t.type("\x1b");
    ASSERT_TRUE(t.wait_for_text("Browse [ON"));
    t.type("\x1b");
    const auto end = t.wait_end();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 0);
}

bool cells_blank(const Emulator& e, int r, int from) {
    for (int c = from; c < 80; ++c)
        if ((e.at(r, c).glyph != 0 && e.at(r, c).glyph != U' ') || e.at(r, c).bg != 0) return false;
    return true;
}

// Where in the picture a screen of the modem's drawing stands: the cell the
// cursor is on (row * 80 + column), every cell before it drawn and every one
// after it blank, or -1 when the screen is no such moment of the drawing.
long drawn_to(const Emulator& e, const std::vector<std::string>& rows) {
    const int cr = e.cursor_row(), cc = e.cursor_col();
    if (cr < 0 || cr >= 25 || cc < 0 || cc >= 80) return -1;
    for (int top = 0; top + cr <= picture_rows; ++top) {
        bool all = true;
        for (int r = 0; r < 25 && all; ++r) {
            const int p = top + r;
            if (r < cr)
                all = cells_show(e, r, rows[p], 0, 80);
            else if (r == cr)
                all = cells_show(e, r, rows[p], 0, cc) && cells_blank(e, r, cc);
            else
                all = cells_blank(e, r, 0);
        }
        if (all) return long{top + cr} * 80 + cc;
    }
    return -1;
}

// A picture drawn at a modem's pace on a link slower than its frames: the
// frames the link cannot carry are skipped, so each one the terminal gets is
// the drawing at some moment, later than the one before, and once the modem
// is through the terminal is at most the frames in flight behind it, never
// the whole drawing's queue.
TEST(TerminalSlowLink, AModemsDrawingKeepsItsPaceOnASlowLink) {
    vtest::TempDir dir;
    dir.write("SIXTY.VRK", vtest::ansi_picture(picture_rows));
    const std::vector<std::string> rows = picture(dir);
    SlowRun run(dir, slow_link, {{"VORK_BAUD", "19200"}});
    ASSERT_TRUE(run.open_picture()) << "no menu on the terminal";
    // The modem is through when the viewer waits for a key; from then on the
    // terminal gets what is in flight and the last page.
    std::string seen;
    ASSERT_TRUE(run.catches_up(seen)) << seen;

    Emulator replay(30, 100);
    std::size_t frames = 0, biggest = 0;
    long at = -1;
    run.each_frame(replay, [&](std::size_t size) {
        // The drawing shows its cursor; before it and after it (put back
        // where it was) the viewer hides it.
        if (!replay.cursor_visible()) return;
        const long now = drawn_to(replay, rows);
        // The opening's blank page aside, frames carry the drawing's news.
        if (now > 0) biggest = std::max(biggest, size);
        // The viewer's opening may come first; from the first moment of the
        // drawing on, every frame is one, and none goes back.
        if (at < 0 && now < 0) return;
        ++frames;
        EXPECT_GE(now, at) << "frame " << frames << "\n" << screen_of(replay);
        at = now;
    });
    // The terminal ended on the picture drawn to its end (catches_up above).
    EXPECT_LE(at, long{picture_rows} * 80);
    EXPECT_GT(frames, 2u);
    // The drawing moves a cell at a time: a terminal that got every moment
    // would get a frame a cell. This one got one for many.
    EXPECT_LT(frames, static_cast<std::size_t>(picture_rows) * 80 / 10)
        << "frames were queued, not skipped";
    const std::size_t got = run.t.received().size();
    EXPECT_LE(got - std::min(got, run.through), 3 * biggest)
        << "the terminal was behind the modem by more than the frames in flight";
    ASSERT_TRUE(run.quits());
}

}  // namespace
