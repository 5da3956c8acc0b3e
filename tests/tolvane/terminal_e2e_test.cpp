// tolvane in a real terminal (tmux): a whole application typed as a person
// types it, the closing screen left standing and the terminal handed back.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using vtest::quoted;

const std::string prompt = "hit [ enter ] to continue";
const std::string closing = "Your application has been saved as VORKAAPP.TXT.";

TEST(TolvaneTerminal, AWholeApplicationTypedInATerminal) {
    NEED_TMUX();
    vtest::TempDir dir;
    vtest::Tmux t(dir.path());
    const fs::path status = dir.path() / "status.txt";
    // Before each prompt the shell notes the exit status and the terminal's
    // modes; before.txt holds them as they were before tolvane.
    t.type(
        "PROMPT_COMMAND='s=$?; stty -g > after.txt; echo $s > status.txt'; "
        "stty -g > before.txt");
    ASSERT_TRUE(t.wait([&] { return fs::exists(status); }));
    fs::remove(status);
    t.type("clear; VORK_COLORS=24bit " + quoted(TOLVANE_BIN));

    ASSERT_TRUE(t.wait_for_text(prompt)) << t.screen();
    EXPECT_EQ(t.property("#{alternate_on}"), "1");
    EXPECT_EQ(t.property("#{cursor_flag}"), "0") << "no cursor during the dialog";
    t.keys("x Space Tab");  // ignored by the title screen
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Do you currently run a BBS")) << t.screen();

    auto type = [&](const std::string& text) { t.keys("-l " + quoted(text)); };
    type("Nova");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for_text("[Nova")) << t.screen();
    // The echo in light red.
    EXPECT_NE(t.screen(true).find("\x1b[38;2;255;85;85mNova"), std::string::npos) << t.screen(true);
    type("anon");
    t.keys("Enter");
    type("555");
    t.keys("Enter");  // the field is full: this Enter is lost
    type("nonx");
    t.keys("BSpace");
    type("e");
    t.keys("Enter");
    t.keys("Up Down Down Enter");  // to Courier, round to ANSi, on to VGA
    ASSERT_TRUE(t.wait_for_text("VGA Artist  [Y]")) << t.screen();
    t.keys("y");
    type("Ember Vault");
    t.keys("Enter");
    type("555");
    t.keys("Enter");
    type("1234567");
    t.keys("Enter");
    type("none");
    t.keys("Enter");
    type("ansi");
    t.keys("Enter");

    ASSERT_TRUE(t.wait_for_text(closing)) << t.screen();
    EXPECT_EQ(vtest::read_file(dir.path() / "VORKAAPP.TXT"),
              "handle: Nova\r\r\nreal name: anon\r\r\narea code: 555\r\n"
              "affiliations: nonx\be\r\r\nvga: Y\r\n"
              "sysop: Y\r\nbbs name: Ember Vault\r\r\nbbs area code: 555\r\n"
              "bbs phone number: 1234567\r\nNUP: none\r\r\nbbs focus: ansi\r\r\n");
    t.keys("q");
    ASSERT_TRUE(t.wait([&] { return !vtest::read_file(status).empty(); })) << t.screen();
    EXPECT_EQ(std::stoi(vtest::read_file(status)), 0);

    // The closing screen stands on the main screen, the shell goes on under it.
    EXPECT_EQ(t.property("#{alternate_on}"), "0");
    EXPECT_EQ(t.property("#{cursor_flag}"), "1");
    EXPECT_EQ(t.row(7), "               " + closing);
    EXPECT_NE(t.row(0).find("v o r k a d e l i c"), std::string::npos) << t.screen();
    EXPECT_NE(t.row(20).find("- tolvane v4.0 · coded by kestrel of vorkadelic -"),
              std::string::npos)
        << t.screen();
    const std::string shell = t.row(23);
    EXPECT_TRUE(shell.ends_with("#") || shell.ends_with("$")) << t.screen();
    EXPECT_NE(t.screen(true).find("\x1b[38;2;170;170;170m"), std::string::npos)
        << "the closing words in light grey";

    // The terminal is as it was: same modes, cooked input with echo.
    EXPECT_EQ(vtest::read_file(dir.path() / "after.txt"),
              vtest::read_file(dir.path() / "before.txt"));
    fs::remove(status);
    t.type(
        "clear; stty -a | tr ' ;' '\\n\\n' | grep -xE -- '-?(icanon|echo|isig)' | sort | "
        "tr '\\n' ' '; echo END$((1+1))");
    ASSERT_TRUE(t.wait_for_text("END2")) << t.screen();
    EXPECT_NE(t.screen().find("echo icanon isig END2"), std::string::npos) << t.screen();
}

}  // namespace
