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
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        auto help = with_args(dir, {option});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_EQ(help.out.rfind("Usage: murvex [DIRECTORY | ARCHIVE]\n", 0), 0u) << help.out;
        for (const char* said :
             {"murvex --export OUT.png [--mode text|320|640] [--scale N] PICTURE\n",
              "murvex --cat [--columns N] [--ice] [--sauce] PICTURE\n",
              "--columns N", "--ice", "--font F", "--spacing 8|9", "--sauce", "murvex --info PICTURE...\n",
              "    murvex --export journey.png",
              "    murvex --cat WELCOME.VRK", "more than 32 million pixels is refused",
              // Every setting the console reads; each has a bearing on murvex.
              "VORK_DISPLAY=", "VORK_KEYS=", "VORK_SNAPSHOTS=", "VORK_MEMORY=", "VORK_COLORS=",
              "VORK_GRAPHICS="})
            EXPECT_NE(help.out.find(said), std::string::npos) << said;
        EXPECT_TRUE(vtest::snapshot_names(help).empty());
    }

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
        {{"-hx"}, "murvex: unknown option -hx; see --help"},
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

// Where there is no /proc (a chroot, a small container) the command line is
// still the program's: taken from what it was started with.
TEST(MurvexArguments, TakenFromTheCommandLineWithoutProc) {
    vtest::TempDir dir;
    dir.write("PIC.VRK", "hello");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_starts;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "Usage: murvex [DIRECTORY | ARCHIVE]\n", ""},
        {{"--cat", "PIC.VRK"}, 0, "\x1b[0m", ""},
        {{"--cat", "NONE.VRK"}, 1, "", "murvex: NONE.VRK: No such file or directory\n"},
        {{"--bogus"}, 2, "", "murvex: unknown option --bogus; see --help\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        vtest::RunOptions opts;
        opts.args = c.args;
        opts.without_proc = true;
        opts.no_terminal = true;
        const auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
        if (r.exit_code == vtest::exit_no_namespace) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(r.exit_code, c.status) << r.err;
        EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
