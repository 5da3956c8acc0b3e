// The VGA viewers' roads back before any graphics: a file gone since the scan,
// and a file that cannot be opened.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "console/console.h"
#include "murvex/filelist.h"
#include "murvex/globals.h"
#include "murvex/menuscreen.h"
#include "murvex/vga320/view320.h"
#include "murvex/vga640/view640.h"
#include "support/console_fixture.h"
#include "support/run.h"

namespace {

// Each viewer's entry point with its banner; the banner labels failures and, in the last test, is
// looked for on the final screen.
struct Viewer {
    const char* banner;
    int (*view)();
};
const Viewer viewers[] = {{"Thinking!", view320}, {"<Insert Quarter>", view640}};

// Each test runs with a fresh temporary directory as the working directory, so the scan finds only
// the files the test writes; TearDown restores the directory and undoes the open-failure count,
// the snapshot path and the settings, so none of them reaches the next test.
class VgaViewerInProcess : public vtest::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        resetsettings();
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        con::Session::get().opens_before_failure = -1;
        con::Session::get().settings.snapshots.clear();
        resetsettings();
    }
    vtest::TempDir dir_;
    std::filesystem::path old_;
};

TEST_F(VgaViewerInProcess, AFileGoneSinceTheScanReturnsToTheMenuInTextMode) {
    for (const auto& v : viewers) {
        reset("");
        dir_.write("GONE.VRK", "\xDB\r\n");
        scanfiles();
        // Removed after scanfiles, so the list still names a file the viewer can no longer find.
        std::filesystem::remove(dir_.path() / "GONE.VRK");
        EXPECT_EQ(v.view(), 0);
        EXPECT_EQ(machine().mode(), 3) << v.banner;
        // 4000 bytes is the whole 80 by 25 text page of character and attribute pairs.
        EXPECT_EQ(std::memcmp(machine().textpage(), &menuscreen, 4000), 0) << v.banner;
        EXPECT_EQ(machine().attr(), 15);
        EXPECT_EQ(machine().keys_read, 0u);
    }
}

TEST_F(VgaViewerInProcess, AnEmptyListTouchesNothing) {
    for (const auto& v : viewers) {
        reset("");
        con::cprintf("untouched");
        EXPECT_EQ(v.view(), 0);
        EXPECT_EQ(row_text(1, 1, 9), "untouched") << v.banner;
    }
}

TEST_F(VgaViewerInProcess, AFileThatCannotBeOpenedEndsTheProgramBeforeAnyModeSet) {
    dir_.write("LOCKED.VRK", "\xDB\r\n");
    scanfiles();
    for (const auto& v : viewers) {
        con::Session::get().settings.snapshots = (dir_.path() / "snap").string();
        std::filesystem::create_directory(con::Session::get().settings.snapshots);
        // With zero opens allowed before failure, the listed file exists but opening it fails.
        con::Session::get().opens_before_failure = 0;
        // The view runs in a death-test child, so only its exit code of 1 is checked here; the
        // screen it left is read from the snapshot it wrote.
        EXPECT_EXIT(v.view(), ::testing::ExitedWithCode(1), "");
        vtest::RunResult r;
        r.snapshots = con::Session::get().settings.snapshots;
        auto s = vtest::snapshot(r, "final");
        ASSERT_TRUE(s.exists) << v.banner;
        EXPECT_EQ(s.number("mode"), 3);
        EXPECT_EQ(s.text(2, 3, 2 + static_cast<int>(std::strlen(v.banner))), v.banner);
        EXPECT_EQ(s.text(3, 1, 14), "File not found");
        EXPECT_EQ(s.attr(1, 3), 2);
        // Removed so the next viewer's check cannot pass on this viewer's final snapshot.
        std::filesystem::remove_all(r.snapshots);
    }
}

}  // namespace
