// Far memory short at each of murvex's allocations, one run through all
// three viewers: each refusal is reported, a key goes back to the menu, and
// the program goes on and ends as it should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

namespace {

TEST(FarMemory, EachViewerRefusedItsBlockGoesBackAndTheRunGoesOn) {
    vtest::TempDir dir;
    dir.write("PIC.VRK", "\x1b[1;31mpicture\r\n");
    const char* text_refused = "Memory allocation request failed, dude. About 450k required";
    const char* vga_refused = "Memory allocation request failed, dude. About 500k required";
    struct Case {
        const char* limit;
        bool text_ok, vga_ok;
    } cases[] = {{"0", false, false},
                 {"399999", false, false},
                 {"449999", true, false},
                 {"450000", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("VORK_MEMORY=") + c.limit);
        // Enter on each viewer; a refusal takes one key back to the menu, a
        // picture an Esc.
        std::string keys;
        const bool ok[3] = {c.text_ok, c.vga_ok, c.vga_ok};
        for (int viewer = 0; viewer < 3; ++viewer)
            keys += std::string(ok[viewer] ? "Enter Esc" : "Enter x") + " v ";
        vtest::RunOptions opts;
        opts.keys = keys + "Esc";
        opts.env["VORK_MEMORY"] = c.limit;
        auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "\x1b[0;37;40m\n");
        const std::vector<std::string> names = vtest::snapshot_names(r);
        ASSERT_EQ(names.size(), 10u);
        for (int viewer = 0; viewer < 3; ++viewer) {
            const vtest::Snapshot waiting = vtest::snapshot(r, names[3 * viewer + 1]);
            const std::string message = viewer == 0 ? text_refused : vga_refused;
            if (ok[viewer]) {
                EXPECT_NE(waiting.number("mode") == 3 ? waiting.text(3, 1, 59) : "", message)
                    << viewer;
            } else {
                EXPECT_EQ(waiting.number("mode"), 3);
                EXPECT_EQ(waiting.text(3, 1, static_cast<int>(message.size())), message) << viewer;
            }
            // Back on the menu, ready for the next.
            EXPECT_EQ(vtest::snapshot(r, names[3 * viewer + 2]).text(2, 11, 15), "Speed") << viewer;
        }
    }
}

}  // namespace
