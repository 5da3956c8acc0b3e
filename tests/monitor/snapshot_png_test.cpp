/*
 * Runs the program on a key script and rebuilds a machine from each snapshot's video memory and
 * cursor. It then checks that each snapshot's PNG holds exactly the frame that render makes of
 * that machine.
 */
#include <gtest/gtest.h>

#include "console/monitor/render.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

// The machine a text-mode snapshot describes: its page and its cursor.
con::Machine machine_of(const vtest::Snapshot& s) {
    con::Machine m;
    m.vramcopy(0, s.vram.data(), s.vram.size());
    const auto cursor = s.list("cursor");
    m.gotoxy(static_cast<int>(cursor[0]), static_cast<int>(cursor[1]));
    // A cursor the snapshot marks visible is set as type 2; otherwise it is set as type 0.
    m.setcursortype(s.flag("cursor_visible") ? 2 : 0);
    return m;
}

TEST(SnapshotPng, EachSnapshotHasTheScreenAsTheMonitorShowsIt) {
    vtest::TempDir dir;
    const auto r = vtest::run(MURVEX_BIN, dir.path(), {"+ b Esc"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto names = vtest::snapshot_names(r);
    names.push_back("final");
    // The named snapshots plus the final one must come to four PNG files.
    ASSERT_EQ(names.size(), 4u);
    for (const std::string& name : names) {
        const vtest::PngImage png = vtest::read_png(vtest::read_file(r.snapshots / (name + ".png")));
        EXPECT_EQ(png.frame, con::render(machine_of(vtest::snapshot(r, name)))) << name;
    }
}

}  // namespace
