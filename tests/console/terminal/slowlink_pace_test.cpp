// Paces on a slow link: blinking that sends only what changes and waits for
// a terminal that is behind, and a picture drawn at a modem's pace that stays
// where the modem is, the frames the link cannot carry skipped.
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
#include "console/terminal/slowlink_fixture.h"
#include "support/ansi_picture.h"
#include "support/emulator.h"
#include "support/pty_terminal.h"
#include "support/run.h"
#include "support/tmux.h"

namespace {

using namespace slowlink_tests;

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
