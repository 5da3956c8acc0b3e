/*
 * Checks how detect_caps turns a colour-depth setting and the terminal's environment (a terminal
 * name, a colour hint and a codeset) into the colours and character set the display may use. With
 * the detect setting the environment decides, and an explicit depth overrides the name and the
 * hint. Every case also checks that the sync flag stays off.
 */
#include "console/terminal_caps.h"

#include <gtest/gtest.h>

namespace {

using con::ColourDepth;
using con::TermColours;

TEST(TerminalCaps, ColoursAndCharacterSetFromTheEnvironment) {
    // Each row gives a setting and an environment with the expected colours and utf8 flag; in the
    // table an empty codeset and the ASCII codeset still expect UTF-8, while ISO-8859-1 and CP437
    // do not.
    struct Case {
        ColourDepth setting;
        con::TermEnv env;
        TermColours colours;
        bool utf8;
    } cases[] = {
        // clang-format off
        {ColourDepth::detect, {"xterm-256color", "truecolor", "UTF-8"}, TermColours::truecolour, true},
        {ColourDepth::detect, {"xterm-kitty", "24bit", "UTF-8"}, TermColours::truecolour, true},
        {ColourDepth::detect, {"xterm-direct", "", "UTF-8"}, TermColours::truecolour, true},
        {ColourDepth::detect, {"tmux-256color", "", "UTF-8"}, TermColours::palette256, true},
        {ColourDepth::detect, {"screen", "", "UTF-8"}, TermColours::ansi16, true},
        {ColourDepth::detect, {"linux", "", "ANSI_X3.4-1968"}, TermColours::ansi16, true},
        {ColourDepth::detect, {"xterm", "", "ISO-8859-1"}, TermColours::ansi16, false},
        {ColourDepth::detect, {"xterm", "", "CP437"}, TermColours::ansi16, false},
        {ColourDepth::truecolour, {"vt100", "", ""}, TermColours::truecolour, true},
        {ColourDepth::palette256, {"xterm", "truecolor", "UTF-8"}, TermColours::palette256, true},
        {ColourDepth::ansi16, {"xterm-256color", "truecolor", "UTF-8"}, TermColours::ansi16, true},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.term + " " + c.env.colorterm + " " + c.env.codeset);
        con::TermCaps caps = con::detect_caps(c.setting, c.env);
        EXPECT_EQ(caps.colours, c.colours);
        EXPECT_EQ(caps.utf8, c.utf8);
        EXPECT_FALSE(caps.sync) << "only the terminal's own answer turns it on";
    }
}

}  // namespace
