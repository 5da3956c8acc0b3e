#include <gtest/gtest.h>

#include "support/run.h"

namespace {

vtest::RunResult with_args(std::vector<std::string> args) {
    vtest::TempDir dir;
    vtest::RunOptions opts;
    opts.keys = "Esc";
    opts.args = std::move(args);
    return vtest::run(MURVEX_BIN, dir.path(), opts);
}

TEST(MurvexArguments, HelpAndVersionAnswerWithoutStartingThePc) {
    auto help = with_args({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage: murvex\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("VORK_DISPLAY"), std::string::npos);
    for (const char* command :
         {"murvex --export OUT.png [--mode text|320|640] [--scale N] PICTURE\n",
          "murvex --cat PICTURE\n", "    murvex --export journey.png",
          "    murvex --cat WELCOME.VRK"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    EXPECT_TRUE(vtest::snapshot_names(help).empty());

    auto version = with_args({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "murvex " VORK_VERSION "\n");
}

TEST(MurvexArguments, AnyOtherArgumentIsRefused) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"art"}, {"-h"}, {"--help", "x"}, {""}, {"--cats"}, {"x", "--cat", "PIC"}}) {
        auto r = with_args(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "murvex takes no arguments besides its options; see --help\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(vtest::snapshot(r, "final").exists);
    }
}

}  // namespace
