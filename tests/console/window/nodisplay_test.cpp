/*
 * Runs the program with the window display requested and every display variable emptied. It
 * expects exit code 1, the missing-display message on the error stream and no output from the
 * program.
 */
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

TEST(WindowDisplay, WithoutADisplayServerSaysSoAndEndsWithCode1) {
    vtest::TempDir dir;
    vtest::RunOptions opts{"Esc"};
    opts.headless = false;
    opts.env = {{"VORK_DISPLAY", "window"},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""},
                {"SDL_VIDEODRIVER", ""}};
    const auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("no display server for the window display"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing of the program ran";
}

}  // namespace
