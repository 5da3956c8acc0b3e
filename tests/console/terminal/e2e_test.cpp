// murvex in a real terminal (tmux): what a person sees and types, and the
// terminal handed back afterwards whichever way the program ends.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "console/pc/cp437.h"
#include "murvex/viewer/menuscreen.h"
#include "support/run.h"
#include "support/shell.h"
#include "support/tmux.h"

namespace {

using vtest::is_prompt;
using vtest::quoted;
using vtest::Shell;
using vtest::TempDir;
using vtest::Tmux;

const std::string& status_line = vtest::murvex_status_line;

// A directory with two pictures for the file panel.
struct Pictures : TempDir {
    Pictures() {
        write("ONE.VRK", "one");
        write("TWO.VRK", "two");
    }
};

// A shell in tmux among the pictures, where murvex is started.
struct InTmux {
    Pictures dir;
    Shell sh{dir};
    const Tmux& t = sh.tmux();

    // Runs murvex by the command line; whether its menu came up.
    ::testing::AssertionResult start(const std::string& line = quoted(MURVEX_BIN)) {
        sh.run(line);
        if (t.wait_for_text(status_line)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no menu:\n" << t.screen();
    }
};

// A fault goes on to the handler that was there before the display's, once the
// terminal is handed back: in a sanitizer build that one reports and exits 1.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

TEST(TerminalEndToEnd, MenuTakesKeysAndLeavesTheFarewellOnTheScreen) {
    NEED_TMUX();
    InTmux in;
    auto& [dir, sh, t] = in;
    ASSERT_TRUE(in.start("VORK_COLORS=24bit " + quoted(MURVEX_BIN)));
    EXPECT_EQ(t.property("#{alternate_on}"), "1");
    EXPECT_EQ(t.property("#{cursor_flag}"), "0") << "the menu hides the cursor";
    EXPECT_EQ(t.row(1), "          " + status_line) << "the page at the terminal's top-left";
    EXPECT_NE(t.screen().find("ONE.VRK"), std::string::npos);
    EXPECT_NE(t.screen().find("TWO.VRK"), std::string::npos);
    // The exact VGA colours: "Speed" starts in yellow, then green.
    EXPECT_NE(t.screen(true).find("\x1b[38;2;255;255;85mS\x1b[38;2;0;170;0mp"), std::string::npos);

    t.keys("+");
    ASSERT_TRUE(t.wait_for_text("Speed +/- [11]"));
    t.keys("- -");
    ASSERT_TRUE(t.wait_for_text("Speed +/- [9 ]"));
    t.keys("b");
    ASSERT_TRUE(t.wait_for_text("Browse [ON ]"));
    t.keys("v");
    ASSERT_TRUE(t.wait_for_text("Vga [320x200]"));
    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0) << t.screen();

    EXPECT_EQ(t.property("#{alternate_on}"), "0");
    EXPECT_EQ(t.row(0), "Vorkadelic");
    EXPECT_EQ(t.row(1), "murvex vers 4.0");
    EXPECT_EQ(t.row(2), "") << "murvex's own line feed on standard output";
    EXPECT_TRUE(is_prompt(t.row(3))) << "the shell goes on below: " << t.screen();
    const std::string coloured = t.screen(true);
    EXPECT_NE(coloured.find("\x1b[38;2;0;170;0m\x1b[48;2;0;0;0mVorkadelic"), std::string::npos)
        << coloured;
    EXPECT_NE(coloured.find("\x1b[38;2;85;85;85mmurvex vers 4.0"), std::string::npos);
    EXPECT_EQ(t.property("#{cursor_flag}"), "1");
    sh.expect_modes_restored();
    sh.expect_cooked();
}

TEST(TerminalEndToEnd, StandardOutputStaysTheProgramsOwn) {
    NEED_TMUX();
    InTmux in;
    auto& [dir, sh, t] = in;
    ASSERT_TRUE(in.start(quoted(MURVEX_BIN) + " > out.txt"));
    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0);
    EXPECT_EQ(t.row(0), "Vorkadelic");
    EXPECT_EQ(t.row(1), "murvex vers 4.0");
    EXPECT_TRUE(is_prompt(t.row(2))) << t.screen();
    // The farewell's colour reset is for the terminal: the file gets none of it.
    EXPECT_EQ(vtest::read_file(dir.path() / "out.txt"), "");
}

// Killed mid-run: the terminal is handed back, the last page stands on the
// main screen, and the signal ends the program as it would have.
TEST(TerminalEndToEnd, SignalsHandTheTerminalBack) {
    NEED_TMUX();
    struct Case {
        int sig;
        const char* name;
    } cases[] = {{SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGSEGV, "SEGV (a crash)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTmux in;
        auto& [dir, sh, t] = in;
        // Standard error to a file: a sanitizer's report would push the page away.
        ASSERT_TRUE(
            in.start("sh -c 'echo $$ > pid.txt; exec " + std::string(MURVEX_BIN) + " 2> err.txt'"));
        t.keys("+");
        ASSERT_TRUE(t.wait_for_text("Speed +/- [11]"));
        if (c.sig == SIGINT) {
            t.keys("C-c");  // Ctrl-C, as Ctrl-Break on the PC
        } else {
            const int pid = std::stoi(vtest::read_file(dir.path() / "pid.txt"));
            ASSERT_EQ(kill(pid, c.sig), 0);
        }
        ASSERT_EQ(sh.status(), c.sig == SIGSEGV && sanitized ? 1 : 128 + c.sig) << t.screen();
        EXPECT_EQ(t.property("#{alternate_on}"), "0");
        EXPECT_EQ(t.property("#{cursor_flag}"), "1");
        EXPECT_EQ(t.row(1),
                  "          Speed +/- [11] ■ Filemask [M] ■ Browse [OFF] ■ Vga [--OFF--]")
            << "the last page printed on the main screen";
        sh.expect_modes_restored();
        sh.expect_cooked();
    }
}

TEST(TerminalEndToEnd, CtrlZSuspendsAndFgRedraws) {
    NEED_TMUX();
    InTmux in;
    auto& [dir, sh, t] = in;
    ASSERT_TRUE(in.start());
    t.keys("C-z");
    ASSERT_EQ(sh.status(), 128 + SIGTSTP);
    EXPECT_EQ(t.property("#{alternate_on}"), "0");
    EXPECT_EQ(t.property("#{cursor_flag}"), "1");
    sh.expect_modes_restored();

    sh.run("fg");
    ASSERT_TRUE(t.wait([&tmux = t] { return tmux.property("#{alternate_on}") == "1"; }));
    ASSERT_TRUE(t.wait_for_text(status_line)) << "the whole page drawn again\n" << t.screen();
    EXPECT_NE(t.screen().find("ONE.VRK"), std::string::npos);
    t.keys("+");
    ASSERT_TRUE(t.wait_for_text("Speed +/- [11]")) << "keys still come in raw";
    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0);
    EXPECT_NE(t.screen().find("Vorkadelic"), std::string::npos);
    sh.expect_modes_restored();
}

TEST(TerminalEndToEnd, TooSmallTerminalShowsWhyUntilEnlarged) {
    NEED_TMUX();
    InTmux in;
    auto& [dir, sh, t] = in;
    ASSERT_TRUE(in.start());
    t.command("resize-window -t t -x 70 -y 20");
    ASSERT_TRUE(t.wait_for_text("This program needs an 80x25 terminal; this one is 70x20"))
        << t.screen();
    t.keys("+");  // the program keeps running meanwhile
    t.command("resize-window -t t -x 90 -y 26");
    ASSERT_TRUE(t.wait_for_text("Speed +/- [11]")) << t.screen();
    EXPECT_EQ(t.screen().find("This program needs"), std::string::npos);
    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0);
}

// tmux answers the probe at start (every glyph one column wide): the page
// goes out with no column move after any glyph, and shows exactly.
TEST(TerminalEndToEnd, ProbeAnsweredThePageGoesWithoutColumnMoves) {
    NEED_TMUX();
    InTmux in;
    auto& [dir, sh, t] = in;
    const std::filesystem::path sent = dir.path() / "sent.bin";
    t.command("pipe-pane -t t -o " + quoted("cat > " + quoted(sent.string())));
    ASSERT_TRUE(in.start());
    // The logo, rows 2 to 11 of the menu, glyph for glyph.
    for (int r = 2; r <= 11; ++r) {
        std::string want;
        for (int c = 0; c < 80; ++c)
            con::utf8_append(want, con::cp437_shown(murvex::menuscreen[r * 80 + c].ch));
        want.erase(want.find_last_not_of(' ') + 1);
        EXPECT_EQ(t.row(r), want) << "row " << r;
    }
    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0);
    t.command("pipe-pane -t t");
    const std::string bytes = vtest::read_file(sent);
    const std::size_t asked = bytes.find("\x1b[c");  // the device attributes, after the probe
    ASSERT_NE(asked, std::string::npos);
    const std::string frames = bytes.substr(asked);
    std::size_t glyphs = 0, column_moves = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames.compare(i, 2, "\x1b[") == 0) {
            std::size_t end = frames.find_first_not_of("0123456789;", i + 2);
            if (end == std::string::npos) break;
            column_moves += frames[end] == 'G';
            i = end;
        } else {
            glyphs += static_cast<unsigned char>(frames[i]) >= 0xC2;  // a UTF-8 lead byte
        }
    }
    EXPECT_GT(glyphs, 500u);
    EXPECT_EQ(column_moves, 0u);
}

TEST(TerminalEndToEnd, WithoutATerminalTheProgramSaysSo) {
    TempDir dir;
    vtest::RunOptions opts;
    opts.headless = false;
    opts.no_terminal = true;
    opts.env["VORK_DISPLAY"] = "";  // unset or empty: the terminal, the default
    auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "murvex needs a terminal; set VORK_DISPLAY=window for a window, or run it headless "
              "with a key script: VORK_DISPLAY=headless VORK_KEYS=FILE\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
