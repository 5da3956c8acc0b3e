/*
 * Checks how a terminal's environment (TERM, COLORTERM, the locale's codeset, and flags for kitty,
 * tmux, screen, VTE and the program name) is turned into a colour depth, UTF-8 use, erasing in
 * colour, a title stack and an image protocol. detect_caps and detect_graphics are fed hand-built
 * TermEnv values from case tables. term_env and read_settings read the real process environment
 * instead, so those tests set LC_ALL or VORK_GRAPHICS and then restore or unset them.
 */
#include "console/terminal/caps.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "console/run/settings.h"
#include "console/terminal/sixel.h"

namespace {

using con::ColourDepth;
using con::GraphicsSetting;
using con::TermColours;
using con::TermGraphics;

// With detect, truecolour comes from COLORTERM truecolor or 24bit, or from a -direct TERM;
// tmux-256color alone gives 256 colours. An explicit depth wins either way, raising vt100 to
// truecolour and cutting a truecolor COLORTERM down to 256 or 16. UTF-8 is off for ISO-8859-1 and
// CP437, yet stays on for linux with an ASCII codeset and for an empty codeset.
TEST(TerminalCaps, ColoursAndCharacterSetFromTheEnvironment) {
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

// Blanks erased (ECH) only where the terminal erases in the background colour
// set; elsewhere the cells would take its default colours.
TEST(TerminalCaps, ErasingInColourOnlyWhereTheTerminalIsKnownTo) {
    struct Case {
        con::TermEnv env;
        bool erase;
    } cases[] = {
        {{"xterm-256color", "", "UTF-8"}, true},
        {{"xterm", "", "UTF-8"}, true},
        {{"linux", "", "UTF-8"}, true},
        {{"tmux-256color", "", "UTF-8"}, true},
        {{"foot", "", "UTF-8"}, true},
        {{"xterm-kitty", "", "UTF-8"}, false},
        {{"xterm-256color", "", "UTF-8", "", true}, false},  // kitty, TERM set by its user
        {{"screen-256color", "", "UTF-8"}, false},
        {{"vt100", "", "UTF-8"}, false},
        {{"xtermish", "", "UTF-8"}, false},
        {{"", "", "UTF-8"}, false},
    };
    // Only the listed names pass: xtermish is refused although it starts with xterm. The kitty
    // flag refuses even TERM=xterm-256color, because inside kitty the name says nothing about the
    // terminal.
    for (const Case& c : cases)
        EXPECT_EQ(con::detect_caps(ColourDepth::detect, c.env).erase_in_colour, c.erase)
            << c.env.term << (c.env.kitty ? " in kitty" : "");
}

// A title is set only where the terminal keeps a stack to put the old one
// back from; a variable that lives on in a terminal started from another
// counts only beside a TERM of its own terminal.
TEST(TerminalCaps, TitleStackOnlyWhereTheTerminalIsKnownToKeepOne) {
    // Starts from the given TERM, an empty COLORTERM and UTF-8, then lets a modifier set the
    // multiplexer or program fields.
    auto env = [](std::string term, auto set) {
        con::TermEnv e{term, "", "UTF-8"};
        set(e);
        return e;
    };
    auto plain = [](con::TermEnv&) {};
    // Inside tmux, both its own flag and multiplexed are set. With that flag, TERM=screen counts
    // as tmux and is taken, but linux inside tmux is still refused. Inside GNU screen, even an
    // xterm TERM is refused.
    auto in_tmux = [](con::TermEnv& e) { e.tmux = e.multiplexed = true; };
    auto in_screen = [](con::TermEnv& e) { e.screen = e.multiplexed = true; };
    auto vte = [](con::TermEnv& e) { e.vte = true; };
    auto wezterm = [](con::TermEnv& e) { e.term_program = "WezTerm"; };
    struct Case {
        const char* name;
        con::TermEnv env;
        bool stack;
    } cases[] = {
        // clang-format off
        {"xterm", env("xterm", plain), true},
        {"xterm-256color", env("xterm-256color", plain), true},
        {"kitty", env("xterm-kitty", plain), true},
        {"foot", env("foot", plain), true},
        {"foot-direct", env("foot-direct", plain), true},
        {"tmux's default TERM", env("screen", in_tmux), true},
        {"tmux-256color", env("tmux-256color", plain), true},
        {"VTE", env("vte-256color", vte), true},
        {"WezTerm", env("wezterm", wezterm), true},
        {"linux", env("linux", plain), false},
        {"linux inside tmux", env("linux", in_tmux), false},
        {"GNU screen", env("screen-256color", in_screen), false},
        {"GNU screen in an xterm", env("xterm-256color", in_screen), false},
        {"screen's TERM outside tmux", env("screen", plain), false},
        {"unknown", env("vt220", plain), false},
        {"xtermish", env("xtermish", plain), false},
        {"rxvt started from VTE", env("rxvt-unicode", vte), false},
        {"rxvt started from WezTerm", env("rxvt-unicode", wezterm), false},
        {"no TERM", env("", plain), false},
        // clang-format on
    };
    // Only title_stack is compared; the depth is left to detection, as in the other environment
    // tests.
    for (const Case& c : cases)
        EXPECT_EQ(con::detect_caps(ColourDepth::detect, c.env).title_stack, c.stack) << c.name;
}

// Image escapes only to terminals known to take them, never through tmux or
// screen; the setting decides where it is given.
// The character set of a locale that may not be installed here: from its name
// then, without its modifier.
TEST(TerminalCaps, CharacterSetOfTheLocale) {
    // Sets LC_ALL, which overrides the other locale variables, to a German locale with the @euro
    // modifier. The codeset is upper-cased before comparing, so either spelling passes.
    const char* was = std::getenv("LC_ALL");
    const std::string saved = was ? was : "";
    setenv("LC_ALL", "de_DE.ISO-8859-15@euro", 1);
    std::string cs = con::term_env().codeset;
    for (char& c : cs) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(cs, "ISO-8859-15");
    if (was)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(TerminalCaps, GraphicsFromTheEnvironment) {
    // By default a plain terminal: no TERM_PROGRAM, not inside kitty and not multiplexed.
    auto env = [](std::string term, std::string program = "", bool kitty = false,
                  bool multiplexed = false) {
        con::TermEnv e{term, "", "UTF-8"};
        e.term_program = program;
        e.kitty = kitty;
        e.multiplexed = multiplexed;
        return e;
    };
    struct Case {
        const char* name;
        GraphicsSetting setting;
        con::TermEnv env;
        bool sixel;  // the build can encode sixel
        TermGraphics want;
    } cases[] = {
        // clang-format off
        {"kitty", GraphicsSetting::detect, env("xterm-kitty"), true, TermGraphics::kitty},
        {"kitty, TERM set by its user", GraphicsSetting::detect, env("xterm-256color", "", true), true, TermGraphics::kitty},
        {"xterm started from kitty", GraphicsSetting::detect, env("xterm", "", true), true, TermGraphics::blocks},
        {"ghostty", GraphicsSetting::detect, env("xterm-ghostty"), true, TermGraphics::kitty},
        {"foot", GraphicsSetting::detect, env("foot"), true, TermGraphics::sixel},
        {"foot-extra", GraphicsSetting::detect, env("foot-extra"), true, TermGraphics::sixel},
        {"footloose", GraphicsSetting::detect, env("footloose"), true, TermGraphics::blocks},
        {"WezTerm", GraphicsSetting::detect, env("xterm-256color", "WezTerm"), true, TermGraphics::sixel},
        {"mlterm", GraphicsSetting::detect, env("mlterm"), true, TermGraphics::sixel},
        {"foot, no sixel built", GraphicsSetting::detect, env("foot"), false, TermGraphics::blocks},
        {"xterm", GraphicsSetting::detect, env("xterm-256color"), true, TermGraphics::blocks},
        {"linux", GraphicsSetting::detect, env("linux"), true, TermGraphics::blocks},
        {"VTE", GraphicsSetting::detect, env("xterm-256color", "vte"), true, TermGraphics::blocks},
        {"tmux in kitty", GraphicsSetting::detect, env("tmux-256color", "tmux", true, true), true, TermGraphics::blocks},
        {"screen in foot", GraphicsSetting::detect, env("screen", "", false, true), true, TermGraphics::blocks},
        {"TMUX set, TERM kept", GraphicsSetting::detect, env("xterm-kitty", "", true, true), true, TermGraphics::blocks},
        {"set: blocks", GraphicsSetting::blocks, env("xterm-kitty"), true, TermGraphics::blocks},
        {"set: kitty", GraphicsSetting::kitty, env("tmux-256color", "", false, true), true, TermGraphics::kitty},
        {"set: sixel", GraphicsSetting::sixel, env("xterm"), true, TermGraphics::sixel},
        // clang-format on
    };
    // With detect, any multiplexed case gives blocks, even under a kitty TERM. The kitty flag
    // counts beside xterm-256color but not beside TERM=xterm. Sixel goes to foot and foot-extra
    // but not footloose, and falls back to blocks when the build cannot encode it. An explicit
    // setting is returned even through tmux.
    for (const Case& c : cases)
        EXPECT_EQ(con::detect_graphics(c.setting, c.env, c.sixel), c.want) << c.name;
}

// An empty value means detect, and each of the three words maps to its setting. sixel throws
// RunEnd when sixel_available is false, and any other word throws RunEnd with a message quoting
// it.
TEST(TerminalCaps, GraphicsSetting) {
    struct Case {
        const char* value;
        GraphicsSetting want;
    } cases[] = {{"", GraphicsSetting::detect},
                 {"blocks", GraphicsSetting::blocks},
                 {"kitty", GraphicsSetting::kitty},
                 {"sixel", GraphicsSetting::sixel}};
    for (const Case& c : cases) {
        setenv("VORK_GRAPHICS", c.value, 1);
        if (c.want == GraphicsSetting::sixel && !con::sixel_available()) {
            EXPECT_THROW(con::read_settings(), con::RunEnd) << "sixel needs libchafa";
            continue;
        }
        EXPECT_EQ(con::read_settings().graphics, c.want) << c.value;
    }
    setenv("VORK_GRAPHICS", "iterm", 1);
    // ADD_FAILURE is reached only if read_settings returns, meaning the bad value was taken
    // instead of ending the run.
    try {
        con::read_settings();
        ADD_FAILURE() << "a graphics setting that makes no sense is taken";
    } catch (const con::RunEnd& e) {
        EXPECT_EQ(e.message, "VORK_GRAPHICS must be blocks, kitty or sixel, not 'iterm'");
    }
    unsetenv("VORK_GRAPHICS");
}

}  // namespace
