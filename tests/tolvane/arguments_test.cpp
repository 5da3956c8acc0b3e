/*
 * Runs the tolvane binary once per command-line argument. Help and version print to standard
 * output and exit 0; anything else exits 2 with a one-line complaint on standard error. In every
 * case no screen snapshot is taken and no VORKAAPP.TXT is created.
 */
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

TEST(TolvaneArguments, HelpAndVersionAnswerWithoutTouchingTheApplication) {
    vtest::TempDir dir;
    // "." stands for a plain positional argument and is refused like an unknown option.
    for (const char* arg : {"--help", "-h", "--version", "-V", "--bogus", "."}) {
        SCOPED_TRACE(arg);
        vtest::RunOptions opts;
        opts.keys = "Enter";
        opts.args = {arg};
        auto r = vtest::run(TOLVANE_BIN, dir.path(), opts);
        if (std::string(arg) == "--help" || std::string(arg) == "-h") {
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(r.out.rfind("Usage: tolvane\n", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("VORKAAPP.TXT"), std::string::npos);
        } else if (std::string(arg) == "--version" || std::string(arg) == "-V") {
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(r.out, "tolvane " VORK_VERSION "\n");
        } else {
            EXPECT_EQ(r.exit_code, 2);
            EXPECT_EQ(r.err, "tolvane takes no arguments; see --help\n");
        }
        EXPECT_TRUE(vtest::snapshot_names(r).empty());
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "VORKAAPP.TXT"));
    }
}

}  // namespace
