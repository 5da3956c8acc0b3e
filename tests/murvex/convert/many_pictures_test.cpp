// The converter commands over many pictures in one command line: --export
// into a folder, one PNG file a picture, and --cat one picture after
// another; and --cat cutting a picture wider than the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "murvex/convert/commands_fixture.h"
#include "murvex/convert/outnames.h"
#include "support/pty.h"

namespace {

using namespace commands_tests;
namespace fs = std::filesystem;

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// Each picture's name, in order of the command line: its own, the later of
// two alike (case ignored) numbered, never a path nor a hidden "..".
TEST(ExportNames, EachPictureItsOwnNameInTheFolder) {
    murvex::OutNames names;
    const std::pair<const char*, const char*> cases[] = {
        {"a.ans", "a.ans.png"},     {"a.ANS", "a.ANS-2.png"},     {"art/a.ans", "a.ans-3.png"},
        {"../up/b.xb", "b.xb.png"}, {"pack/..", "...png"},        {"dir/", "dir.png"},
        {"/", "picture.png"},       {"a.ans-2", "a.ans-2-2.png"}, {"-dash.ans", "-dash.ans.png"},
    };
    for (const auto& [picture, name] : cases) EXPECT_EQ(names.take(picture), name) << picture;
}

#ifdef VORK_HAVE_FONT
bool ispng(const fs::path& p) { return vtest::read_file(p).starts_with("\x89PNG\r\n\x1a\n"); }

// Three pictures (one inside a pack) into a new folder, one that cannot be
// read among them: the others are made, the failure named and the exit
// status 1. A file there that is no PNG is never replaced.
TEST(ExportIntoAFolder, OnePngAPictureTheOthersMadeWhereOneFails) {
    TempDir dir;
    dir.write("one.ans", "\x1b[31mone");
    dir.write("ONE.ANS", "\x1b[32mtwo");
    fs::create_directory(dir.path() / "pack");
    dir.write("pack/IN.ANS", "\x1b[33min a pack");
    const auto r = run_murvex(
        dir, {"--export", "out/", "one.ans", "missing.ans", "ONE.ANS", "pack", "IN.ANS"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "murvex: missing.ans: No such file or directory\n");
    for (const char* made : {"one.ans.png", "ONE.ANS-2.png", "IN.ANS.png"})
        EXPECT_TRUE(ispng(dir.path() / "out" / made)) << made;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "out"), fs::directory_iterator()),
              3);

    dir.write("out/one.ans.png", "notes, not a PNG image");
    const auto again = run_murvex(dir, {"--export", "out/", "one.ans", "ONE.ANS"});
    EXPECT_EQ(again.exit_code, 2);
    EXPECT_NE(again.err.find("murvex: out/one.ans.png: "), std::string::npos) << again.err;
    EXPECT_EQ(vtest::read_file(dir.path() / "out/one.ans.png"), "notes, not a PNG image");
    EXPECT_TRUE(ispng(dir.path() / "out/ONE.ANS-2.png"));
}
#endif

// One picture after another, each whole, through a pipe.
TEST(CatMany, EachPictureInTurn) {
    TempDir dir;
    dir.write("A.ANS", "first");
    dir.write("B.ANS", "second");
    const auto r =
        run_murvex(dir, {"--cat", "A.ANS", "NONE.ANS", "B.ANS"}, {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "murvex: NONE.ANS: No such file or directory\n");
    const std::size_t first = r.out.find("first"), second = r.out.find("second");
    ASSERT_NE(first, std::string::npos) << r.out;
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_LT(first, second);
}

// A row of 100 'L' then 60 'R', read 160 columns wide.
std::string wide() {
    std::string rows;
    for (int i = 0; i < 3; ++i) rows += std::string(100, 'L') + std::string(60, 'R') + "\r\n";
    return rows;
}

// At 100 columns the picture is cut, never wrapped, and the cut said once;
// through a pipe it comes whole unless --width asks.
TEST(CatCut, APictureWiderThanTheWidthIsCutAndSaidOnce) {
    TempDir dir;
    dir.write("WIDE.ANS", wide());
    const std::map<std::string, std::string> env = {{"LC_ALL", "C.UTF-8"}, {"COLUMNS", "100"}};
    const auto whole = run_murvex(dir, {"--cat", "--columns", "160", "WIDE.ANS"}, env);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    EXPECT_EQ(whole.err, "") << "a pipe takes the whole picture";
    EXPECT_EQ(count(whole.out, "R"), 180u);

    const auto cut =
        run_murvex(dir, {"--cat", "--columns", "160", "--width", "100", "WIDE.ANS"}, env);
    ASSERT_EQ(cut.exit_code, 0) << cut.err;
    EXPECT_EQ(cut.err, "murvex: WIDE.ANS: cut at --width 100: 60 of its 160 columns not shown\n");
    EXPECT_EQ(count(cut.out, "R"), 0u);
    EXPECT_EQ(count(cut.out, "L"), 300u);
    Emulator e(4, 120);
    e.feed(through_tty(cut.out));
    EXPECT_EQ(e.at(0, 99).glyph, U'L');
    EXPECT_EQ(e.at(0, 100).glyph, 0u) << "nothing past the cut";

    // On a terminal of 100 columns, its width with no option.
    dir.write("cat.sh", "#!/bin/sh\nexec \"" + std::string(MURVEX_BIN) +
                            "\" --cat --columns 160 WIDE.ANS >/dev/tty\n");
    ASSERT_EQ(chmod((dir.path() / "cat.sh").c_str(), 0755), 0);
    vtest::PtyRun tty((dir.path() / "cat.sh").string(), dir.path(), {{"LC_ALL", "C.UTF-8"}});
    // Read as a terminal reads, so that the program never waits on it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count(tty.output(), "L") < 300 && std::chrono::steady_clock::now() < until)
        tty.read_until("\x01", std::chrono::milliseconds(100));
    EXPECT_EQ(tty.wait(std::chrono::seconds(60)), 0);
    tty.read_until("\x01", std::chrono::milliseconds(100));  // anything after the last row
    EXPECT_EQ(count(tty.output(), "R"), 0u);
    EXPECT_EQ(count(tty.output(), "L"), 300u);
    EXPECT_EQ(vtest::read_file(dir.path() / "pty.stderr"),
              "murvex: WIDE.ANS: cut at the terminal's 100 columns: 60 of its 160 not shown "
              "(--width N to choose)\n");
}

}  // namespace
