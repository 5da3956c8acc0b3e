// `murvex pack.zip` in a real terminal (tmux), as a person browses a pack: a
// picture in text mode and in both VGA views, Esc back to the menu each time,
// Esc out; the farewell stands above the prompt, and what the pack could not
// give is named below it.
#include <gtest/gtest.h>

#include <string>

#include "console/archive/archive.h"
#include "support/packs.h"
#include "support/run.h"
#include "support/shell.h"
#include "support/tmux.h"

namespace {

// Bands of colour, each row a run of full blocks and one of upper half
// blocks: taller than every view.
std::string bands() {
    static const char digit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};  // PC colour to ANSI
    std::string out;
    for (int r = 0; r < 120; ++r) {
        const int c = 1 + r % 15;
        out += "\x1b[0;";
        if (c & 8) out += "1;";
        out += {'3', digit[c & 7], 'm'};
        out += std::string(40, '\xDB') + std::string(30, '\xDF') + "\r\n";
    }
    return out;
}

TEST(PackEndToEnd, BrowsingAPackInEveryViewAndBack) {
    NEED_TMUX();
    NEED_ARCHIVES();
    vtest::TempDir dir;
    vtest::make_zip(dir.path() / "pack.zip",
                    {{"VRK-PACK/BANDS.VRK", bands()}, {"VRK-PACK/OLD.VRK", bands(), 10}});
    vtest::Shell sh(dir);
    const vtest::Tmux& t = sh.tmux();
    sh.run("VORK_COLORS=24bit " + vtest::quoted(MURVEX_BIN) + " pack.zip");
    ASSERT_TRUE(t.wait_for_text("Speed +/- [10]")) << t.screen();
    ASSERT_TRUE(t.wait_for_text("BANDS.VRK")) << t.screen();
    EXPECT_EQ(t.screen().find("OLD.VRK"), std::string::npos);

    auto in_menu = [&] { return t.screen().find("Speed +/- [10]") != std::string::npos; };
    auto showing = [&](const char* glyph) {
        return [&t, glyph] {
            const std::string s = t.screen();
            return s.find("Speed") == std::string::npos && s.find(glyph) != std::string::npos;
        };
    };
    // Text mode: the bands in full blocks; a plain key stops the scroll-in.
    t.keys("Enter");
    ASSERT_TRUE(t.wait(showing("█"))) << t.screen();
    t.keys("x");
    t.keys("Home");
    ASSERT_TRUE(t.wait([&] {
        return t.row(0).starts_with("████") && t.row(24).starts_with("████");
    })) << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(t.wait(in_menu)) << t.screen();

    // Both VGA views, drawn in half blocks on this terminal.
    for (const char* mode : {"Vga [320x200]", "Vga [640x480]"}) {
        SCOPED_TRACE(mode);
        t.keys("v");
        ASSERT_TRUE(t.wait_for_text(mode)) << t.screen();
        t.keys("Enter");
        ASSERT_TRUE(t.wait([&] { return showing("▀")() || showing("▄")(); })) << t.screen();
        t.keys("x");
        t.keys("Escape");
        ASSERT_TRUE(t.wait([&] { return t.screen().find(mode) != std::string::npos; }))
            << t.screen();
    }

    t.keys("Escape");
    ASSERT_EQ(sh.status(), 0) << t.screen();
    EXPECT_EQ(t.row(0), "Vorkadelic");
    EXPECT_EQ(t.row(1), "murvex vers 4.0");
    EXPECT_EQ(t.row(2), "") << "murvex's own line feed on standard output";
    EXPECT_EQ(t.row(3).rfind(
                  "murvex: pack.zip: VRK-PACK/OLD.VRK left out: Unsupported ZIP compression", 0),
              0u)
        << t.screen();
    EXPECT_TRUE(vtest::is_prompt(t.row(4))) << t.screen();
    sh.expect_modes_restored();
}

}  // namespace
