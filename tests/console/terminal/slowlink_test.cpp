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
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/pc/cp437.h"
#include "console/terminal/colours.h"
#include "console/terminal/frame.h"
#include "console/terminal/glyphs.h"
#include "console/terminal/keys.h"
#include "console/terminal/slowlink_fixture.h"
#include "support/ansi_picture.h"
#include "support/emulator.h"
#include "support/pty_terminal.h"
#include "support/run.h"
#include "support/tmux.h"

namespace {

using namespace slowlink_tests;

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
// status answer quits the menu as an Esc key would. The premise is the
// link's timing: a rest that left later than the program waits (the link's
// side starved on a loaded machine) may rightly end the menu, and that try
// says nothing: it is tried again. A try whose rests all came in time, and
// whose menu ended, fails.
struct SplitTry {
    bool held = false;  // each key had the menu drawn again
    std::chrono::milliseconds longest_split{};
    std::string seen;
};

SplitTry split_try() {
    vtest::TempDir dir;
    vtest::PtyOptions o;
    o.program = MURVEX_BIN;
    o.cwd = dir.path();
    o.answers_split = std::chrono::milliseconds(300);
    vtest::PtyTerminal t(o);
    SplitTry r;
    bool shows = t.wait_for_text("Browse [OFF]");
    // Each key has the menu drawn again, and the frame's question answered.
    for (const char* shown : {"Browse [ON", "Browse [OFF]", "Browse [ON"}) {
        if (!shows) break;
        t.type("b");
        shows = t.wait_for_text(shown);
    }
    r.longest_split = t.longest_split();
    t.look([&](const Emulator& e) { r.seen = screen_of(e); });
    if (!shows) return r;
    r.held = true;
    t.type("\x1b");
    const auto end = t.wait_end();
    EXPECT_TRUE(end);
    if (end) {
        EXPECT_EQ(end->status, 0);
    }
    return r;
}

TEST(TerminalSlowLink, AnAnswerSplitAfterItsEscIsNoEscKey) {
    constexpr auto waits = std::chrono::milliseconds(con::KeyDecoder::answer_timeout_ms);
    constexpr int tries = 4;
    for (int i = 0; i < tries; ++i) {
        const SplitTry r = split_try();
        if (r.held) return;
        ASSERT_GE(r.longest_split, waits)
            << "the menu ended: an answer was taken for Esc, though each rest came "
            << r.longest_split.count() << " ms after its ESC at most\n"
            << r.seen;
        std::cerr << "inconclusive, tried again: an answer's rest left " << r.longest_split.count()
                  << " ms after its ESC\n";
    }
    FAIL() << "inconclusive: in each of " << tries
           << " tries an answer's rest left later than the program waits for it";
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

}  // namespace
