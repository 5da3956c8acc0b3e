// What reaches tolvane's form from a real terminal (tmux) besides typing: a
// window title, mouse reports and a terminal's answer are no keys, and typing
// in a terminal of another character set arrives as code page 437.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"
#include "support/tmux.h"

namespace {

using vtest::quoted;

TEST(TolvaneTypedInput, OnlyTypingReachesTheFormInTheLocalesCharacterSet) {
    NEED_TMUX();
    vtest::TempDir dir;
    vtest::Tmux t(dir.path());
    // Latin-1 whether or not the locale is installed: without it, the
    // character set is taken from the name.
    t.type("clear; LC_ALL=fr_FR.ISO-8859-1 " + quoted(TOLVANE_BIN));
    ASSERT_TRUE(t.wait_for_text("hit [ enter ] to continue")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Handle")) << t.screen();

    auto bytes = [&](const std::string& hex) { t.keys("-H " + hex); };
    auto type = [&](const std::string& text) { t.keys("-l " + quoted(text)); };
    type("ab");
    bytes("1b 5d 30 3b 74 69 74 6c 65 07");  // ESC ] 0;title BEL
    bytes("e9");                             // é in Latin-1
    bytes("1b 5b 4d 20 21 21");              // an X10 mouse press
    bytes("1b 5b 3c 30 3b 31 32 3b 37 4d");  // an SGR mouse press
    bytes("1b 50 31 24 72 30 6d 1b 5c");     // a DCS answer
    type("c");
    t.keys("Enter");
    for (const char* field : {"anon", "555", "none"}) {
        type(field);
        t.keys("Enter");
    }
    t.keys("Enter");  // ANSi artist, no BBS
    t.keys("n");
    ASSERT_TRUE(t.wait([&] { return vtest::read_file(dir.path() / "VORKAAPP.TXT").size() > 0; }))
        << t.screen();
    EXPECT_TRUE(vtest::read_file(dir.path() / "VORKAAPP.TXT")
                    .starts_with("handle: ab\x82"
                                 "c\r"))
        << vtest::read_file(dir.path() / "VORKAAPP.TXT");
    t.keys("q");
}

}  // namespace
