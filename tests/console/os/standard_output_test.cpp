// Standard output that will not take what the programs write (--help,
// --version, murvex's farewell reset): as coreutils tell it, "write error"
// and the reason on standard error, and exit code 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

namespace {

TEST(StandardOutput, AFailedWriteIsToldAndEndsWithExitCode1) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string keys;
    };
    std::vector<Case> cases = {
        {MURVEX_BIN, {"--help"}, ""},  {MURVEX_BIN, {"--version"}, ""},
        {MURVEX_BIN, {}, "Esc"},  // the farewell's colour reset
#ifdef TOLVANE_BIN
        {TOLVANE_BIN, {"--help"}, ""}, {TOLVANE_BIN, {"--version"}, ""},
#endif
    };
    for (const Case& c : cases) {
        const std::string name =
            std::string(c.program).substr(std::string(c.program).rfind('/') + 1);
        SCOPED_TRACE(name + (c.args.empty() ? "" : " " + c.args[0]));
        vtest::TempDir dir;
        vtest::RunOptions opts{c.keys};
        opts.args = c.args;
        opts.output = "/dev/full";
        const auto r = vtest::run(c.program, dir.path(), opts);
        EXPECT_EQ(r.exit_code, 1);
        // The menu's run also says its listing was empty, as every run does.
        const std::string empty =
            c.args.empty() ? name +
                                 ": no file here matches *.VrK; --mask '*.*' (or M, then *.*) "
                                 "lists every file\n"
                           : "";
        EXPECT_EQ(r.err, empty + name + ": write error: No space left on device\n");
        // The run itself went to its end all the same.
        EXPECT_EQ(vtest::snapshot(r, "final").exists, c.args.empty());
    }
}

// tolvane writes nothing there, so a full standard output is no failure of it.
TEST(StandardOutput, NothingWrittenIsNoFailure) {
#ifndef TOLVANE_BIN
    GTEST_SKIP() << "tolvane is not built";
#else
    vtest::TempDir dir;
    vtest::RunOptions opts{R"(Enter "Nova" Enter "anon" Enter "555" Enter "none" Enter Enter n x)"};
    opts.output = "/dev/full";
    const auto r = vtest::run(TOLVANE_BIN, dir.path(), opts);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
#endif
}

}  // namespace
