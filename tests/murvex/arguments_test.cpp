#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "console/dos/archive.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

vtest::RunResult with_args(const vtest::TempDir& dir, std::vector<std::string> args) {
    vtest::RunOptions opts;
    opts.keys = "Esc";
    opts.args = std::move(args);
    return vtest::run(MURVEX_BIN, dir.path(), opts);
}

TEST(MurvexArguments, HelpAndVersionAnswerWithoutStartingThePc) {
    vtest::TempDir dir;
    auto help = with_args(dir, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage: murvex [DIRECTORY | ARCHIVE]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("VORK_DISPLAY"), std::string::npos);
    for (const char* command :
         {"murvex --export OUT.png [--mode text|320|640] [--scale N] PICTURE\n",
          "murvex --cat PICTURE\n", "    murvex --export journey.png",
          "    murvex --cat WELCOME.VRK"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    EXPECT_TRUE(vtest::snapshot_names(help).empty());

    auto version = with_args(dir, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "murvex " VORK_VERSION "\n");
}

// Each refusal is one line naming the path and the reason, before the
// screen was ever touched.
TEST(MurvexArguments, WhatIsNeitherADirectoryNorAnArchiveIsRefused) {
    vtest::TempDir dir;
    dir.write("notes.txt", "plain text, not a pack\r\n");
    dir.write("empty.zip", "");
    ASSERT_EQ(mkfifo((dir.path() / "fifo.zip").c_str(), 0644), 0);
    vtest::make_zip(dir.path() / "whole.zip", {{"A.VRK", "a"}});
    std::ofstream(dir.path() / "cut.zip", std::ios::binary)
        << vtest::read_file(dir.path() / "whole.zip").substr(0, 20);
    const bool archives = con::archives_supported;
    const std::string without =
        "not a directory, and this murvex was built without libarchive to open archives";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-h"}, "murvex: unknown option -h; see --help"},
        {{"--cats"}, "murvex: unknown option --cats; see --help"},
        {{"x", "--cat", "PIC"}, "murvex takes one directory or archive at most; see --help"},
        {{"--help", "x"}, "murvex takes one directory or archive at most; see --help"},
        {{"a", "b"}, "murvex takes one directory or archive at most; see --help"},
        {{""}, "murvex: \"\": No such file or directory"},
        {{"nothere.zip"}, "murvex: nothere.zip: No such file or directory"},
        {{"--", "-x"}, "murvex: -x: No such file or directory"},
        {{"\x1b[2J\x07gone"}, "murvex: \\x1b[2J\\x07gone: No such file or directory"},
        {{"fifo.zip"}, "murvex: fifo.zip: neither a directory nor an archive"},
        {{"notes.txt"},
         "murvex: notes.txt: " +
             (archives ? "not an archive murvex can read (Unrecognized archive format)" : without)},
        {{"empty.zip"},
         "murvex: empty.zip: " +
             (archives ? "not an archive murvex can read (Unrecognized archive format)" : without)},
        {{"cut.zip"},
         "murvex: cut.zip: " + (archives ? "cannot be read (Truncated ZIP file header)" : without)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto r = with_args(dir, c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.err + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(vtest::snapshot(r, "final").exists);
    }
}

}  // namespace
