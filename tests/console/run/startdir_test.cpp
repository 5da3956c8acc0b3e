// A start directory for runs in process, as the whole-program fuzzer gives
// murvex a pack: the program sees the archive, a path that cannot be entered
// ends the run before the program starts, and the next run is on the Linux
// directory again.
#include "console/run/startdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "console/archive/archive.h"
#include "console/console.h"
#include "console/run/inprocess.h"
#include "console/run/keyscript.h"
#include "console/run/session.h"
#include "console/run/testhooks.h"
#include "support/current_dir.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

// What the program saw: every name the search gives, and the first byte of
// each file.
std::string seen;

int list_and_read() {
    seen.clear();
    con::ffblk blk;
    for (int r = con::dirfirst("*.*", &blk, con::attr_normal); r == 0; r = con::dirnext(&blk)) {
        con::File* f = con::fopen(blk.ff_name, "rb");
        seen += std::string(blk.ff_name) + "=" +
                (f ? std::string(1, char(con::readbyte(f))) : "-") + " ";
        if (f) con::fclose(f);
    }
    return 0;
}

TEST(StartDir, ARunInProcessStartsInTheArchiveItIsGiven) {
    NEED_ARCHIVES();
    vtest::TempDir dir;
    dir.write("DISK.VRK", "d");
    vtest::make_zip(dir.path() / "pack.zip", {{"PACK/A.VRK", "a"}, {"PACK/OLD.VRK", "o", 6}});
    vtest::CurrentDir here(dir.path());

    con::InProcessSetup setup;
    setup.start_dir = "pack.zip";
    con::InProcessRun r = con::run_in_process(list_and_read, setup);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(seen, "A.VRK=a ");
    EXPECT_EQ(r.err.find(": pack.zip: PACK/OLD.VRK left out: "),
              std::string(program_invocation_short_name).size())
        << r.err;
    EXPECT_EQ(con::Session::get().dos.archive(), nullptr);

    setup.start_dir = "nothere.zip";
    seen = "not run";
    r = con::run_in_process(list_and_read, setup);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(seen, "not run");
    EXPECT_EQ(r.err, std::string(program_invocation_short_name) +
                         ": nothere.zip: No such file or directory\n");

    r = con::run_in_process(list_and_read, {});
    EXPECT_EQ(seen, "DISK.VRK=d PACK.ZIP=P ");
}

// A directory's links are left out of its listing and named at the end, as
// an archive's are; a link named as the picture to open is refused.
TEST(StartDir, ADirectorysLinksAreLeftOutAndNamed) {
    namespace fs = std::filesystem;
    vtest::TempDir dir;
    dir.write("secret.txt", "s");
    fs::create_directory(dir.path() / "pack");
    dir.write("pack/GOOD.VRK", "g");
    fs::create_symlink("../secret.txt", dir.path() / "pack/X.VRK");
    fs::create_symlink("/proc/self/environ", dir.path() / "pack/ENV.VRK");
    vtest::CurrentDir here(dir.path());
    const std::string program = program_invocation_short_name;

    con::InProcessSetup setup;
    setup.start_dir = "pack";
    con::InProcessRun r = con::run_in_process(list_and_read, setup);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(seen, "GOOD.VRK=g ");
    EXPECT_EQ(r.err, program + ": pack: ENV.VRK left out: it is a symbolic link\n" + program +
                         ": pack: X.VRK left out: it is a symbolic link\n");

    // The run stayed in the pack.
    setup.start_dir = "X.VRK";
    r = con::run_in_process(list_and_read, setup);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              program + ": X.VRK: a symbolic link, never followed; name the picture itself\n");

    con::Session& s = con::Session::get();
    try {
        con::enter_start_dir(s, ".", std::string("X.VRK"));
        ADD_FAILURE() << "entered";
    } catch (const con::RunEnd& e) {
        EXPECT_EQ(e.message, ".: X.VRK left out: it is a symbolic link");
        EXPECT_EQ(e.exit_code, 2);
    }
    s.restart(con::KeyScript{});
}

// An archive whose reads do not come back is refused, with the reason a
// file read gives, at the run's deadline.
TEST(StartDir, AnArchiveThatDoesNotAnswerIsRefusedAtTheDeadline) {
    NEED_ARCHIVES();
    vtest::TempDir dir;
    vtest::make_zip(dir.path() / "pack.zip", {{"A.VRK", "a"}});
    vtest::CurrentDir here(dir.path());
    auto released = std::make_shared<std::atomic<bool>>(false);
    con::Session& s = con::Session::get();
    struct Restore {
        ~Restore() { con::Session::get().restart(con::KeyScript{}); }
    } restore;
    con::test_hooks().read_deadline = std::chrono::milliseconds(200);
    con::test_hooks().before_read = [released] {
        for (int i = 0; i < 6000 && !*released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    try {
        con::enter_start_dir(s, "pack.zip");
        ADD_FAILURE() << "entered";
    } catch (const con::RunEnd& e) {
        EXPECT_EQ(e.message, "pack.zip: No answer to a read within 200 ms");
        EXPECT_EQ(e.exit_code, 2);
    }
    *released = true;
    EXPECT_EQ(s.dos.archive(), nullptr);
}

// What an archive left out is named up to a point; the rest is counted.
// Where the reading stopped is said last, whatever came before it.
TEST(StartDir, TheLeftOutAreNamedUpToTwentyThenCounted) {
    struct Case {
        std::size_t left_out;  // the last of them the rest of the archive, when `stopped`
        bool stopped;
        std::size_t lines;
        const char* last;
    } cases[] = {
        {1, false, 1, "prog: p.zip: F1 left out: why\n"},
        {20, false, 20, "prog: p.zip: F20 left out: why\n"},
        {21, false, 21, "prog: p.zip: 1 more left out\n"},
        {100000, false, 21, "prog: p.zip: 99980 more left out\n"},
        {21, true, 21, "prog: p.zip: the rest left out: stopped\n"},
        {1000, true, 22, "prog: p.zip: the rest left out: stopped\n"},
    };
    for (const auto& c : cases) {
        con::Archive a;
        a.path = "p.zip";
        for (std::size_t i = 1; i <= c.left_out; ++i)
            a.left_out.push_back({"F" + std::to_string(i), "why"});
        if (c.stopped) a.left_out.back() = {"the rest", "stopped", true};
        const std::string report = con::left_out_report("prog", a.path, a.left_out);
        EXPECT_EQ(static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')), c.lines)
            << c.left_out;
        EXPECT_EQ(report.substr(report.rfind('\n', report.size() - 2) + 1), c.last) << c.left_out;
    }
}

}  // namespace
