// murvex in a real terminal (tmux, or a pseudo-terminal the test holds) when
// things go wrong around it: names made of terminal commands, the terminal
// closed under it or no longer reading, standard output closed, gone or full
// at its last write.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/pty.h"
#include "support/pty_terminal.h"
#include "support/run.h"
#include "support/shell.h"
#include "support/tmux.h"

namespace {

using vtest::quoted;
using vtest::Shell;
using vtest::TempDir;
using vtest::Tmux;
namespace fs = std::filesystem;

// A folder of one picture, for the menu to list.
struct OnePicture : TempDir {
    OnePicture() { write("ONE.VRK", "one"); }
};

// Everything the pane receives from the moment it is asked, raw.
void record_output(const Tmux& t, const fs::path& to) {
    t.command("pipe-pane -t t -o " + quoted("cat >> " + quoted(to.string())));
}

TEST(TerminalFaults, NamesNeverSendTheirControlBytesToTheTerminal) {
    NEED_TMUX();
    TempDir dir;
    dir.write("\x1b]0;pwned\x07.vrk", "title");  // would set the window title
    dir.write("\x1b[2J\x1b[31mred.vrk", "red");  // would clear the screen, then red
    dir.write("bell\x07\x07\x07.vrk", "bell");
    dir.write(
        "\x9b"
        "31m\x90q.vrk",
        "c1");  // C1 CSI and DCS as raw bytes
    Shell sh(dir);
    const Tmux& t = sh.tmux();
    const fs::path raw = dir.path() / "raw.bin";
    record_output(t, raw);
    sh.run("VORK_COLORS=24bit " + quoted(MURVEX_BIN));
    ASSERT_TRUE(t.wait_for_text(vtest::murvex_status_line)) << t.screen();
    // The names as DOS shows them: every control byte an underscore; the
    // C1 bytes are code page 437 characters on the PC (0x9B a cent sign,
    // 0x90 an E with acute), shown as such and never sent as controls.
    ASSERT_TRUE(t.wait_for_text("__0_PW~1.VRK")) << t.screen();
    for (const char* alias : {"__2J__~1.VRK", "BELL__~1.VRK", "\u00a231M\u00c9Q.VRK"})
        EXPECT_NE(t.screen().find(alias), std::string::npos) << alias << "\n" << t.screen();
    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0);
    ASSERT_TRUE(
        t.wait([&] { return vtest::read_file(raw).find("murvex vers") != std::string::npos; }));

    const std::string out = vtest::read_file(raw);
    EXPECT_EQ(out.find("pwned"), std::string::npos);
    EXPECT_EQ(out.find("\x1b]"), std::string::npos) << "an operating system command";
    EXPECT_EQ(out.find('\x07'), std::string::npos) << "a bell";
    EXPECT_EQ(out.find("\x1b[2J\x1b[31m"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[31m"), std::string::npos) << "24-bit colours only";
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos) << "C1 as UTF-8";
    EXPECT_EQ(out.find("\x9b"
                       "31m"),
              std::string::npos)
        << "C1 raw";
    EXPECT_NE(t.property("#{pane_title}"), "pwned");
}

// The terminal goes away (its window closed): the program ends at once as a
// hangup ends it, or with exit code 1 when it was started ignoring hangups,
// and never stays behind waiting for keys that cannot come.
TEST(TerminalFaults, ATerminalClosedUnderTheProgramEndsIt) {
    NEED_TMUX();
    struct Case {
        const char* start;
        int status;
    } cases[] = {{"default", 128 + SIGHUP}, {"ignoring-hangups", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        OnePicture dir;
        // The status is noted by a shell that outlives the terminal. In a
        // sanitizer build the leak check at exit stops the program with
        // ptrace, and a SIGCONT the hangup sends at that moment undoes the
        // stop and leaves the checker waiting for ever: it is left out here.
        dir.write("run.sh",
                  "trap : HUP\n"
                  "if [ \"$1\" = ignoring-hangups ]; then trap '' HUP; fi\n"
                  "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
                  "sh -c 'echo $$ > pid.txt; exec \"$0\" 2> err.txt' " +
                      quoted(MURVEX_BIN) +
                      "\n"
                      "echo $? > exit.txt\n");
        {
            Tmux t(dir.path());
            t.type("sh run.sh " + std::string(c.start));
            ASSERT_TRUE(t.wait_for_text(vtest::murvex_status_line)) << t.screen();
        }  // the tmux server, and with it the terminal, is gone
        const fs::path exit_file = dir.path() / "exit.txt";
        std::string pid = vtest::read_file(dir.path() / "pid.txt");
        pid = pid.substr(0, pid.find('\n'));
        if (!vtest::eventually([&] { return !vtest::read_file(exit_file).empty(); })) {
            ADD_FAILURE() << "the program did not end: "
                          << vtest::read_file("/proc/" + pid + "/stat")
                          << vtest::read_file(dir.path() / "err.txt");
            if (!pid.empty()) kill(std::stoi(pid), SIGKILL);  // not left behind, spinning
            continue;
        }
        EXPECT_EQ(std::stoi(vtest::read_file(exit_file)), c.status);
        EXPECT_FALSE(fs::exists("/proc/" + pid));
        EXPECT_EQ(vtest::read_file(dir.path() / "err.txt"), "");
    }
}

// The terminal stops reading (a frozen ssh session, a paused pane) and its
// buffer fills: a signal that ends the program still ends it at once, with
// the terminal's modes restored, whether the program was waiting for a key or
// in the middle of drawing. What the terminal never took is dropped.
TEST(TerminalFaults, ASignalEndsTheProgramWhenTheTerminalStopsReading) {
    struct Case {
        const char* what;
        std::string keys;  // typed once the buffer is full: the menu draws again
        int signal;        // sent by kill, or 0 when the keys raise it
        int status;
    } cases[] = {
        {"waiting for a key, SIGTERM", "", SIGTERM, 128 + SIGTERM},
        {"drawing, SIGTERM", "+", SIGTERM, 128 + SIGTERM},
        {"drawing, SIGHUP", "+", SIGHUP, 128 + SIGHUP},
        {"drawing, Ctrl-C", "+\x03", 0, 128 + SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnePicture dir;
        vtest::PtyRun run(MURVEX_BIN, dir.path());
        ASSERT_TRUE(run.read_until("ONE.VRK", std::chrono::seconds(10)));  // the menu stands
        run.fill_output();
        if (!c.keys.empty()) run.type(c.keys);
        // Time to take the keys and get stuck on the full terminal.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (c.signal) kill(run.pid(), c.signal);
        const int status = run.wait(std::chrono::seconds(1));
        EXPECT_EQ(status, c.status) << "-1: still running a second after the signal";
        if (status < 0) continue;
        const termios before = run.modes_before(), now = run.modes_now();
        EXPECT_EQ(now.c_iflag, before.c_iflag);
        EXPECT_EQ(now.c_oflag, before.c_oflag);
        EXPECT_EQ(now.c_lflag, before.c_lflag);
        EXPECT_EQ(now.c_cflag, before.c_cflag);
        EXPECT_EQ(std::string(now.c_cc, now.c_cc + NCCS),
                  std::string(before.c_cc, before.c_cc + NCCS));
    }
}

// A paste far longer than anyone types: the keys past the keyboard buffer
// (15, as the BIOS held) are dropped with a beep, not queued, so the program
// acts on a handful of them and an Esc typed after the paste ends it. Ctrl-C
// ends it however full the buffer is, as the tty's byte or as a terminal that
// reports keys in full sends it.
TEST(TerminalFaults, APasteIsHeldNoFurtherThanTheKeyboardBuffer) {
    const std::string paste(20000, 'x');  // a key the menu ignores
    struct Case {
        const char* what;
        std::string after;  // pasted with it
        int status;
    } cases[] = {
        {"then Esc, typed", "", 0},
        {"then Ctrl-C", "\x03", 128 + SIGINT},
        {"then Ctrl-C in kitty's CSI u", "\x1b[99;5u", 128 + SIGINT},
        {"then Ctrl-C in xterm's modifyOtherKeys", "\x1b[27;5;99~", 128 + SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnePicture dir;
        vtest::PtyOptions o;
        o.program = MURVEX_BIN;
        o.cwd = dir.path();
        o.env = {{"VORK_SNAPSHOTS", (dir.path() / "snaps").string()}};
        vtest::PtyTerminal t(o);
        ASSERT_TRUE(t.wait_for_text("ONE.VRK"));
        ASSERT_TRUE(t.paste(paste + c.after)) << "the program stopped reading";
        std::optional<vtest::PtyTerminal::End> end;
        if (c.status == 0) {
            // An Esc typed while the buffer is still full is lost, as on the
            // PC: pressed again until it is taken.
            for (int i = 0; i < 30 && !end; ++i) {
                t.type("\x1b");
                end = t.wait_end(std::chrono::seconds(1));
            }
        } else {
            end = t.wait_end();
        }
        ASSERT_TRUE(end) << "still running";
        EXPECT_EQ(end->status, c.status);
        if (c.status != 0) continue;
        const std::string last = vtest::read_file(dir.path() / "snaps" / "final.json");
        const std::size_t at = last.find("\"keys_read\": ");
        ASSERT_NE(at, std::string::npos) << last;
        // Each read of the paste (4 KB at most) keeps no more than the buffer.
        EXPECT_LT(std::stoi(last.substr(at + 13)), 8000) << "the paste was queued, not dropped";
        const std::string got = t.received();
        const auto beeps = std::count(got.begin(), got.end(), '\a');
        EXPECT_GE(beeps, 1) << "the keys dropped beep";
        EXPECT_LT(beeps, 10) << "but not each of them";
    }
}

// The colour reset is for the terminal murvex ran in: where standard output is
// no terminal (closed, a pipe whose reader is gone, a full pipe) it is not
// written, so nothing there fails or holds the end up, and the farewell
// stands on the restored terminal.
TEST(TerminalFaults, StandardOutputClosedGoneOrFullGetsNothing) {
    NEED_TMUX();
    const std::string murvex = quoted(MURVEX_BIN);
    struct Case {
        const char* what;
        std::string line;  // leaves murvex's exit code in exit.txt
        bool full;         // the reader waits for go.txt before it reads
    } cases[] = {
        {"closed", murvex + " >&-; echo $? > exit.txt", false},
        {"reader gone", "(" + murvex + "; echo $? > exit.txt) | true", false},
        {"full pipe",
         "(head -c 65536 /dev/zero; " + murvex +
             "; echo $? > exit.txt) | "
             "(while [ ! -e go.txt ]; do sleep 0.05; done; wc -c > read.txt)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnePicture dir;
        Shell sh(dir);
        const Tmux& t = sh.tmux();
        sh.run(c.line);
        ASSERT_TRUE(t.wait_for_text(vtest::murvex_status_line)) << t.screen();
        t.keys("Escape");
        const fs::path exit_file = dir.path() / "exit.txt";
        if (c.full) {
            // Not held up: it ends while the pipe is still full.
            ASSERT_TRUE(t.wait([&] { return fs::exists(exit_file); })) << t.screen();
            dir.write("go.txt", "");
        }
        ASSERT_EQ(sh.status(), 0) << t.screen();
        EXPECT_EQ(vtest::read_file(exit_file), "0\n");
        if (c.full) {
            EXPECT_EQ(vtest::read_file(dir.path() / "read.txt"), "65536\n");
        }
        EXPECT_EQ(t.property("#{alternate_on}"), "0");
        EXPECT_EQ(t.property("#{cursor_flag}"), "1");
        EXPECT_EQ(t.row(0), "Vorkadelic");
        EXPECT_EQ(t.row(1), "murvex vers 4.0");
        EXPECT_TRUE(vtest::is_prompt(t.row(2))) << t.screen();
        sh.expect_modes_restored();
    }
}

}  // namespace

namespace {

// A terminal that cannot place the cursor gets one line naming VORK_DISPLAY
// and exit code 1: nothing else reaches it between the program's start and
// its end, and its modes stay as they were.
TEST(TerminalFaults, ATerminalWithoutCursorAddressingGetsOneLine) {
    NEED_TMUX();
    const struct Case {
        std::string program, term, line;
    } cases[] = {
        {MURVEX_BIN, "dumb",
         "murvex: TERM=dumb cannot move the cursor; use another terminal, or set "
         "VORK_DISPLAY=window"},
#ifdef TOLVANE_BIN
        {TOLVANE_BIN, "unknown",
         "tolvane: TERM=unknown cannot move the cursor; use another terminal, or set "
         "VORK_DISPLAY=window"},
#endif
        {MURVEX_BIN, "no-such-terminal",
         "murvex: TERM=no-such-terminal is a terminal unknown here (no terminfo entry); use "
         "another "
         "terminal, or set VORK_DISPLAY=window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        OnePicture dir;
        Shell sh(dir);
        const Tmux& t = sh.tmux();
        const fs::path raw = dir.path() / "raw.bin";
        record_output(t, raw);
        // The markers as typed differ from what they print.
        sh.run("printf '\\102EGIN\\n'; TERM=" + c.term + " " + quoted(c.program) +
               "; echo \"E\"ND=$?");
        ASSERT_EQ(sh.status(), 0) << t.screen();
        ASSERT_TRUE(
            t.wait([&] { return vtest::read_file(raw).find("END=") != std::string::npos; }));
        const std::string out = vtest::read_file(raw);
        const std::size_t begin = out.find("BEGIN\r\n"), end = out.find("END=");
        ASSERT_NE(begin, std::string::npos) << out;
        EXPECT_EQ(out.substr(begin + 7, end - begin - 7), c.line + "\r\n");
        EXPECT_EQ(out.substr(end, 6), "END=1\r");
        sh.expect_modes_restored();
    }
}

}  // namespace
