// The terminal's title while a picture is shown: the picture's real name and
// its pack, on a terminal that keeps a title stack; put back when the picture
// is left and whichever way the run ends; never touched on a terminal that
// has no stack.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/packs.h"
#include "support/pty_terminal.h"
#include "support/run.h"
#include "support/shell.h"
#include "support/tmux.h"

namespace {

using vtest::quoted;
using vtest::TempDir;

const std::string push = "\x1b[22;0t", pop = "\x1b[23;0t";
const std::string shown_title = "Misfit Logo Final.ans \u2014 vrk-0197.zip";

// A pack whose one picture has a long name, listed under the alias MISFIT~1.ANS.
struct Pack : TempDir {
    Pack() {
        vtest::make_zip(path() / "vrk-0197.zip",
                        {{"Misfit Logo Final.ans", "\x1b[1;33mHELLO THERE\x1b[0m\r\n"}});
    }
};

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

enum class Leave { menu, ctrl_c, sigterm };

struct Viewed {
    std::string while_viewing;  // the bytes up to the picture on the screen
    std::string left;           // the bytes up to the picture left for the menu
    std::string all;            // every byte of the run
    int status = -1;
};

// murvex on the pack in a terminal whose TERM is `term` and more of the
// environment: the picture chosen, shown, then left the given way (from the
// menu the run then ends by Esc).
Viewed view(const std::string& term, Leave leave, const std::string& dirname = "vrk-0197.zip",
            const TempDir& dir = Pack()) {
    vtest::PtyOptions o;
    o.program = MURVEX_BIN;
    o.args = {dirname};
    o.cwd = dir.path();
    o.env = {{"TERM", term}};
    vtest::PtyTerminal t(o);
    Viewed v;
    EXPECT_TRUE(t.wait_for_text(vtest::murvex_status_line));
    t.type("\r");
    EXPECT_TRUE(t.wait_for_text("HELLO THERE"));
    v.while_viewing = t.received();
    switch (leave) {
    case Leave::menu:
        t.type("\x1b");
        EXPECT_TRUE(t.wait_for([&](const vtest::Emulator& e) {
            return vtest::screen_text(e).find("HELLO THERE") == std::string::npos;
        }));
        // The menu's page goes out after the title is put back.
        v.left = t.received();
        t.type("\x1b");
        break;
    case Leave::ctrl_c:
        t.type("\x03");
        break;
    case Leave::sigterm:
        ::kill(t.pid(), SIGTERM);
        break;
    }
    const auto end = t.wait_end();
    EXPECT_TRUE(end.has_value()) << "murvex did not end";
    if (end) v.status = end->status;
    v.all = t.received();
    return v;
}

// Set while the picture is shown, over the old title pushed first; popped
// once, the picture left or the run ended, and not set again.
TEST(TitleEndToEnd, NamedWhileViewingAndPutBackEveryWayOut) {
    struct Case {
        const char* name;
        Leave leave;
        int status;
    } cases[] = {
        {"Esc back to the menu, then out", Leave::menu, 0},
        {"Ctrl-C while viewing", Leave::ctrl_c, 128 + SIGINT},
        {"SIGTERM while viewing", Leave::sigterm, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Viewed v = view("xterm-256color", c.leave);
        EXPECT_EQ(v.status, c.status);
        const std::string set = "\x1b]2;" + shown_title + "\a";
        const auto pushed = v.while_viewing.find(push);
        const auto named = v.while_viewing.find(set);
        ASSERT_NE(pushed, std::string::npos) << "no title pushed while viewing";
        ASSERT_NE(named, std::string::npos) << "no title naming the picture while viewing";
        EXPECT_LT(pushed, named);
        EXPECT_EQ(v.while_viewing.find("MISFIT~1"), v.while_viewing.rfind("MISFIT~1"))
            << "the alias only in the menu, never in the title";
        EXPECT_EQ(count(v.while_viewing, pop), 0u) << "put back while still shown";
        EXPECT_EQ(count(v.all, push), 1u);
        EXPECT_EQ(count(v.all, set), 1u);
        ASSERT_EQ(count(v.all, pop), 1u) << "the title put back once";
        EXPECT_GT(v.all.find(pop), named);
        if (c.leave == Leave::menu) {
            EXPECT_EQ(count(v.left, pop), 1u) << "the title put back when the picture is left";
        }
    }
}

// No title where the terminal is not known to keep a stack to put the old
// one back from: it would outlive the program.
TEST(TitleEndToEnd, NoTitleBytesOnATerminalWithoutAStack) {
    for (const char* term : {"linux", "vt220", "screen"}) {
        SCOPED_TRACE(term);
        const Viewed v = view(term, Leave::menu);
        EXPECT_EQ(v.status, 0);
        EXPECT_NE(v.while_viewing.find("HELLO THERE"), std::string::npos);
        EXPECT_EQ(v.all.find("\x1b]"), std::string::npos) << "an OSC went out";
        EXPECT_EQ(v.all.find("\x1b[22;"), std::string::npos);
        EXPECT_EQ(v.all.find("\x1b[23;"), std::string::npos);
    }
}

// A name from a pack is hostile: nothing in it ends the OSC early, starts a
// sequence, or reaches the terminal as a byte it would obey.
TEST(TitleEndToEnd, AHostileNameCannotEndTheTitle) {
    TempDir dir;
    const std::string name = "a\x1b]2;pwned\a\x1b\\\x9c\xc2\x9c\xff\x1b[2J.ans";
    std::filesystem::create_directory(dir.path() / "pack");
    dir.write("pack/" + name, "HELLO THERE\r\n");
    const Viewed v = view("xterm-256color", Leave::menu, "pack", dir);
    const auto start = v.while_viewing.find("\x1b]2;");
    ASSERT_NE(start, std::string::npos);
    const auto end = v.while_viewing.find('\a', start);
    ASSERT_NE(end, std::string::npos);
    const std::string text = v.while_viewing.substr(start + 4, end - start - 4);
    for (unsigned char b : text) {
        EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "control byte in the title: " << int(b);
        EXPECT_NE(b, 0x9C) << "a raw ST in the title";
    }
    EXPECT_EQ(text.find("\xc2\x9c"), std::string::npos) << "ST as UTF-8 in the title";
    EXPECT_NE(text.find("pwned"), std::string::npos) << "the name is shown, written out";
    EXPECT_TRUE(text.ends_with("\u2014 pack")) << testing::PrintToString(text);
    EXPECT_EQ(count(v.all, "\x1b]"), 1u) << "the name started an OSC of its own";
}

// In a real terminal: tmux's pane title names the picture while it is
// viewed and is what it was before once murvex has ended, after a
// suspension too.
TEST(TitleEndToEnd, TmuxPaneTitleWhileViewingAndAfter) {
    NEED_TMUX();
    Pack dir;
    vtest::Shell sh(dir);
    const vtest::Tmux& t = sh.tmux();
    const auto title = [&] { return t.property("#{pane_title}"); };
    sh.run("printf '\\033]2;before\\007'; " + quoted(MURVEX_BIN) + " vrk-0197.zip");
    ASSERT_TRUE(t.wait_for_text(vtest::murvex_status_line)) << t.screen();
    EXPECT_EQ(title(), "before");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for_text("HELLO THERE")) << t.screen();
    EXPECT_TRUE(t.wait([&] { return title() == shown_title; })) << title();

    // Ctrl-Z hands the terminal back with the title; fg takes both again.
    t.keys("C-z");
    EXPECT_TRUE(t.wait([&] { return title() == "before"; })) << title();
    // The shell has the stopped job (128 + SIGTSTP) before fg is typed: its
    // status written later would stand for murvex's own.
    ASSERT_EQ(sh.status(), 128 + SIGTSTP) << t.screen();
    sh.run("fg");
    EXPECT_TRUE(t.wait([&] { return title() == shown_title; })) << title();

    t.keys("Escape");
    EXPECT_TRUE(t.wait([&] { return title() == "before"; })) << "left the picture: " << title();
    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0) << t.screen();
    EXPECT_EQ(title(), "before");
}

}  // namespace
