// The window display and sixel images are modules: a run maps their
// libraries (SDL2 and what it opens, libchafa and glib) only when it uses
// them. Seen in /proc/PID/maps: at the exit of runs that end at once, and
// while a terminal run shows its menu.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/at_exit.h"
#include "support/pty_terminal.h"
#include "support/run.h"

namespace {

struct Mapped {
    bool sdl = false, chafa = false;
};

Mapped mapped(const std::string& maps) {
    Mapped m;
    m.sdl = maps.find("libSDL2") != std::string::npos ||
            maps.find("vork_window.so") != std::string::npos;
    m.chafa = maps.find("libchafa") != std::string::npos ||
              maps.find("vork_sixel.so") != std::string::npos;
    return m;
}

#ifdef WINDOW_MODULE
constexpr bool window_built = true;
#else
constexpr bool window_built = false;
#endif
#ifdef SIXEL_MODULE
constexpr bool sixel_built = true;
#else
constexpr bool sixel_built = false;
#endif

// Runs that end by themselves; the window asked for where there is no display
// server shows that the look would see the module once it is loaded.
TEST(Modules, RunsThatEndAtOnceMapOnlyWhatTheyUse) {
    vtest::TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int status;
        Mapped want;
    } cases[] = {
        {"--version", {"--version"}, {}, 0, {}},
        {"--help", {"--help"}, {}, 0, {}},
        {"the window without a display server",
         {},
         {{"VORK_DISPLAY", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         1,
         {window_built, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv{MURVEX_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const vtest::AtExit r = vtest::proc_file_at_exit(argv, "maps", c.env);
        EXPECT_EQ(r.status, c.status);
        ASSERT_NE(r.contents.find("libc.so"), std::string::npos) << "no maps read";
        const Mapped m = mapped(r.contents);
        EXPECT_EQ(m.sdl, c.want.sdl) << r.contents;
        EXPECT_EQ(m.chafa, c.want.chafa) << r.contents;
    }
}

// A terminal run at its menu; with sixel chosen, the sixel module is there too.
TEST(Modules, ATerminalRunMapsNeitherTheWindowNorSixel) {
    vtest::TempDir dir;
    dir.write("ONE.VRK", "one");
    struct Case {
        const char* graphics;
        Mapped want;
    } cases[] = {{"", {}}, {"blocks", {}}, {"sixel", {false, sixel_built}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graphics);
        if (std::string(c.graphics) == "sixel" && !sixel_built) continue;  // refused at start
        vtest::PtyOptions o;
        o.program = MURVEX_BIN;
        o.cwd = dir.path();
        if (*c.graphics) o.env = {{"VORK_GRAPHICS", c.graphics}};
        vtest::PtyTerminal t(o);
        ASSERT_TRUE(t.wait_for_text("Browse [OFF]"));
        const std::string maps = vtest::read_file("/proc/" + std::to_string(t.pid()) + "/maps");
        ASSERT_NE(maps.find("libc.so"), std::string::npos) << "no maps read";
        const Mapped m = mapped(maps);
        EXPECT_EQ(m.sdl, c.want.sdl) << maps;
        EXPECT_EQ(m.chafa, c.want.chafa) << maps;
        t.type("\x1b");
        const auto end = t.wait_end();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->status, 0);
    }
}

// A copy of the program with no modules beside it: the window display says
// it is not available, and why.
TEST(Modules, TheWindowMissingIsSaidPlainly) {
    if (!window_built) GTEST_SKIP() << "built without the window display";
    vtest::TempDir dir;
    const vtest::fs::path alone = dir.path() / "bin" / "murvex";
    vtest::fs::create_directories(alone.parent_path());
    vtest::fs::copy_file(MURVEX_BIN, alone);
    vtest::RunOptions opts{"Esc"};
    opts.headless = false;
    opts.env = {{"VORK_DISPLAY", "window"}};
    const vtest::RunResult r = vtest::run(alone.string(), dir.path(), opts);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("murvex: the window display is not available ("), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("vork_window.so"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing of the program ran";
}

}  // namespace
