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

// Without /proc (a chroot, a small container) modules come only from beside
// the program's own file, found from the absolute path it was started by; a
// program started by a relative path loads none. Modules put where the
// current directory would lead (../lib/vorkadelic/) never run.
TEST(Modules, WithoutProcOnlyTheProgramsOwnDirectoryIsLookedIn) {
    vtest::TempDir dir;
    const vtest::fs::path planted = dir.path() / "lib" / "vorkadelic", work = dir.path() / "work";
    vtest::fs::create_directories(planted);
    vtest::fs::create_directories(work);
    for (const char* file : {"vork_window.so", "vork_sixel.so"})
        vtest::fs::copy_file(PLANTED_MODULE, planted / file);
    vtest::fs::copy_file(MURVEX_BIN, work / "murvex");
    const std::string unfound =
        "the program's own directory cannot be found (no /proc, and it was not started by an "
        "absolute path)";
    struct Case {
        const char* what;
        std::string program;
        std::map<std::string, std::string> env;
        int status;
        std::string said;  // a part of standard error
    } cases[] = {
        {"the window, started as ./murvex",
         "./murvex",
         {{"VORK_DISPLAY", "window"}},
         1,
         window_built ? "murvex: the window display is not available (" + unfound + ")"
                      : "the window display was not built"},
        {"sixel, started as ./murvex",
         "./murvex",
         {{"VORK_GRAPHICS", "sixel"}},
         2,
         "VORK_GRAPHICS=sixel needs libchafa: " + (sixel_built ? unfound : "")},
        {"the window, started by its absolute path",
         MURVEX_BIN,
         {{"VORK_DISPLAY", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         1,
         "murvex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::RunOptions opts{"Esc"};
        opts.headless = false;
        opts.env = c.env;
        opts.without_proc = true;
        const vtest::RunResult r = vtest::run(c.program, work, opts);
        if (r.exit_code == vtest::exit_no_namespace) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(r.exit_code, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("planted module ran"), std::string::npos) << r.err;
    }
}

}  // namespace
