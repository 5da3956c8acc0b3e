/*
 * Checks that KeyScript::parse turns key names, quoted text, code:N and after:N marks into PC key
 * codes. It also checks that a malformed script throws con::RunEnd with a message naming its
 * 1-based line. The keys helper drains the parsed script with take and writes each key back as
 * text, so each case compares two strings.
 */
#include "console/run/keyscript.h"

#include <gtest/gtest.h>

namespace {

using con::KeyScript;

// The script's keys as "code" or "0:scan", with "@N" for an after mark.
std::string keys(const std::string& text) {
    KeyScript ks = KeyScript::parse(text);
    std::string out;
    while (!ks.empty()) {
        auto k = ks.take();
        if (!out.empty()) out += ' ';
        // after is negative when no after: mark was given; a marked extended key reads as
        // "@0:0:72".
        if (k.after >= 0) out += "@" + std::to_string(k.after) + ":";
        // A count of 2 is an extended key: its first code, the 0, is written as the literal
        // prefix, and only codes[1] is written as a number.
        out += k.count == 2 ? "0:" + std::to_string(k.codes[1]) : std::to_string(k.codes[0]);
    }
    return out;
}

TEST(KeyScript, TokensBecomePcKeyCodes) {
    struct Case {
        const char* script;
        const char* codes;
    } cases[] = {
        {"Esc Enter Tab Backspace Space", "27 13 9 8 32"},
        {"Up Down Left Right PgUp PgDn Home End Ins Del",
         "0:72 0:80 0:75 0:77 0:73 0:81 0:71 0:79 0:82 0:83"},
        {"F1 F10", "0:59 0:68"},
        {"\"a b\"", "97 32 98"},
        {"\"\\\"\\\\\"", "34 92"},
        {"\"█░é\"", "219 176 130"},
        {"code:0 code:255", "0 255"},
        {"after:4 Esc Down after:0 Up", "@4:27 0:80 @0:0:72"},
        {"after:2 \"xy\"", "@2:120 121"},
        {"# a comment Esc\nEnter  # another\n", "13"},
        {"+ - b v", "43 45 98 118"},
        {"esc ENTER", "27 13"},
        {"", ""},
    };
    // The cases show that after: applies only to the next key (the y of "xy" has none), that #
    // runs to the end of its line, that names ignore case, and that text maps to code page 437.
    for (const auto& c : cases) EXPECT_EQ(keys(c.script), c.codes) << c.script;
}

TEST(KeyScript, MalformedScriptsNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"Esc\nBogus", "line 2: unknown key 'Bogus'"},
        {"\n\n\"open", "line 3: unterminated \"text\""},
        {"code:256", "line 1: code:N needs N from 0 to 255"},
        {"code:x", "line 1: code:N needs N from 0 to 255"},
        {"Esc after:3", "line 1: after: with no key following it"},
        {"\"\xe2\x82\xac\"", "line 1: character outside code page 437 in \"text\""},
        {"\"a\\n\"", "line 1: in \"text\" only \\\" and \\\\ may follow a backslash"},
        {"after:-1 Esc", "line 1: after:N needs a whole number N"},
    };
    for (const auto& c : cases) {
        try {
            KeyScript::parse(c.script);
            // Reached only if parse returned instead of throwing.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const con::RunEnd& e) {
            EXPECT_EQ(e.message, c.message) << c.script;
        }
    }
}

}  // namespace
