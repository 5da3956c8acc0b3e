// A viewer run in process: the console's fresh machine, a temporary folder
// made the current one (the viewers list and open files from there), and
// murvex's settings fresh before and after, with the failing disk's seam and
// the snapshots put back so that no test leaves them to the next.
#pragma once

#include <filesystem>

#include "console/run/session.h"
#include "murvex/viewer/globals.h"
#include "support/console_fixture.h"
#include "support/run.h"

namespace vtest {

class ViewerTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        murvex::resetsettings();
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        con::test_hooks().opens_before_failure = -1;
        con::Session::get().settings.snapshots.clear();
        murvex::resetsettings();
    }
    TempDir dir_;
    std::filesystem::path old_;
};

}  // namespace vtest
