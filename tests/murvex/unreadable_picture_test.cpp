// Pictures that are listed but cannot be read: one the kernel refuses, and
// one whose reads never come back (a stalled network or FUSE file, a kernel
// log). Each viewer says "File not found" and ends the program with exit
// code 1, as for a file it cannot open, and the real reason goes to standard
// error once the terminal is handed back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/run/session.h"
#include "murvex/filelist.h"
#include "murvex/textview/viewtext.h"
#include "murvex/vga/views.h"
#include "murvex/viewer/globals.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Viewer {
    const char* keys;  // menu keys that choose it
    const char* banner;
    int (*view)();
};
const Viewer viewers[] = {
    {"", "Loading file", murvex::viewtext},
    {"v", "Thinking!", [] { return murvex::viewvga(murvex::vga320); }},
    {"v v", "<Insert Quarter>", [] { return murvex::viewvga(murvex::vga640); }}};

TEST(UnreadablePicture, AFileThatMayNotBeReadSaysWhyOnStandardError) {
    for (const Viewer& v : viewers) {
        SCOPED_TRACE(v.banner);
        vtest::TempDir dir;
        dir.write("LOCKED.VRK", "secret");
        fs::permissions(dir.path() / "LOCKED.VRK", fs::perms::none);
        vtest::RunOptions opts;
        opts.keys = std::string(v.keys) + " Enter Esc";
        opts.unprivileged = true;
        auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "murvex: LOCKED.VRK: Permission denied\n");
        auto s = vtest::snapshot(r, "final");
        ASSERT_TRUE(s.exists);
        EXPECT_EQ(s.text(3, 1, 14), "File not found");
    }
}

class BlockedReads : public ::testing::Test {
protected:
    void SetUp() override { murvex::resetsettings(); }
    void TearDown() override {
        con::Session& s = con::Session::get();
        s.settings.snapshots.clear();
        s.restart(con::KeyScript{});
        murvex::resetsettings();
    }

    vtest::TempDir dir_;
    vtest::CurrentDir here_{dir_.path()};
    fs::path snaps_ = dir_.path() / "snap";
};

// The reads of one pass never come back: a test hook on the reading thread
// stands in for the file system that does not answer.
TEST_F(BlockedReads, AReadThatNeverComesBackEndsTheProgramWithinTheDeadline) {
    using std::chrono::milliseconds;
    struct Case {
        const Viewer& viewer;
        int pass;  // the open whose reads block: 1 the pre-scan, 2 the rendering
        milliseconds deadline;
        const char* said;
    } cases[] = {
        {viewers[0], 1, milliseconds(300), "PIC.VRK: No answer to a read within 300 ms"},
        {viewers[0], 2, milliseconds(300), "PIC.VRK: No answer to a read within 300 ms"},
        {viewers[1], 1, milliseconds(300), "PIC.VRK: No answer to a read within 300 ms"},
        {viewers[1], 2, milliseconds(300), "PIC.VRK: No answer to a read within 300 ms"},
        {viewers[2], 1, milliseconds(300), "PIC.VRK: No answer to a read within 300 ms"},
        {viewers[2], 2, milliseconds(300), "PIC.VRK: No answer to a read within 300 ms"},
        // The deadline a run has.
        {viewers[1], 1, con::TestHooks::default_read_deadline,
         "PIC.VRK: No answer to a read within 5 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.viewer.banner) + ", pass " + std::to_string(c.pass));
        con::Session& s = con::Session::get();
        s.restart(con::KeyScript::parse("Esc"));
        fs::remove_all(snaps_);
        fs::create_directory(snaps_);
        s.settings.snapshots = snaps_.string();
        dir_.write("PIC.VRK", "\x1b[1;33mA picture\r\nof two lines\r\n");
        murvex::scanfiles();
        con::test_hooks().read_deadline = c.deadline;
        con::test_hooks().before_open = [&c, opens = 0](const char*) mutable {
            if (++opens == c.pass)
                con::test_hooks().before_read = [] {
                    std::this_thread::sleep_for(std::chrono::hours(1));
                };
        };

        const auto start = Clock::now();
        EXPECT_EXIT(c.viewer.view(), ::testing::ExitedWithCode(1), c.said);
        const auto took = Clock::now() - start;
        EXPECT_GE(took, c.deadline);
        EXPECT_LT(took, c.deadline + std::chrono::seconds(3)) << "given up long after the deadline";

        vtest::RunResult r;
        r.snapshots = snaps_;
        const vtest::Snapshot final = vtest::snapshot(r, "final");
        ASSERT_TRUE(final.exists);
        EXPECT_EQ(final.number("mode"), 3);
        EXPECT_EQ(final.text(2, 3, 2 + static_cast<int>(std::strlen(c.viewer.banner))),
                  c.viewer.banner);
        EXPECT_EQ(final.text(3, 1, 14), "File not found");
    }
}

}  // namespace
