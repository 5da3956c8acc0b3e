// The window title's text: a name from a pack is hostile, and nothing in it
// may end the string that sets the title or start a sequence of its own.
#include "console/terminal/title.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Why the OSC's text is unsafe for a terminal reading UTF-8 (utf8) or an 8-bit
// character set, or "": a C0 or C1 control, DEL, or malformed UTF-8.
std::string unsafe(const std::string& text, bool utf8) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) return "control byte at " + std::to_string(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (!utf8) return "byte past ASCII at " + std::to_string(i);
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > text.size()) return "malformed UTF-8 at " + std::to_string(i);
        char32_t u = b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return "malformed UTF-8 at " + std::to_string(i);
            u = (u << 6) | (c & 0x3F);
        }
        if (u < 0xA0) return "C1 control as UTF-8 at " + std::to_string(i);
        i += n;
    }
    return "";
}

TEST(TerminalTitle, NameAndPackInEitherCharacterSet) {
    EXPECT_EQ(con::title_text("Misfit Logo Final.ans", "vrk-0197.zip", true),
              "Misfit Logo Final.ans \u2014 vrk-0197.zip");
    EXPECT_EQ(con::title_text("Misfit Logo Final.ans", "vrk-0197.zip", false),
              "Misfit Logo Final.ans - vrk-0197.zip");
    EXPECT_EQ(con::title_text("LOGO.ANS", "", true), "LOGO.ANS");
    EXPECT_EQ(con::title_text("Caf\u00e9.ans", "", false), "Caf?.ans");
    EXPECT_EQ(con::title_set("x"), "\x1b]2;x\a");
}

TEST(TerminalTitle, HostileNamesCannotEndTheStringOrStartASequence) {
    const std::string hostile[] = {
        "a\x1b]2;pwned\a.ans",  // ESC and BEL: a title of its own
        "a\x1b\\\x1b[2J.ans",   // ST, then a clear
        std::string("a\x9c\x9b"
                    "2J.ans"),  // C1 ST and CSI, raw
        "a\xc2\x9c\xc2\x9b"
        "2J.ans",                         // the same as UTF-8
        "a\xff\xfe\xc0\xaf\xe2\x80.ans",  // malformed UTF-8, an overlong '/', a cut sequence
        "a\x7f\x18\x1a\r\n.ans",          // DEL, CAN, SUB, a line break
        "\xe2\x80\xaepsm.exe",            // right-to-left override
        "\u041c\u2014.ans",  // well-formed, but 0x9C and 0x80 inside: C1 to an 8-bit terminal
    };
    for (const std::string& name : hostile)
        for (bool utf8 : {true, false}) {
            const std::string text = con::title_text(name, name, utf8);
            SCOPED_TRACE(testing::PrintToString(name) + (utf8 ? " UTF-8" : " 8-bit"));
            EXPECT_EQ(unsafe(text, utf8), "") << testing::PrintToString(text);
            EXPECT_EQ(text.find("\u202e"), std::string::npos);
        }
}

TEST(TerminalTitle, LongNamesAreCut) {
    const std::string text = con::title_text(std::string(5000, 'n'), std::string(5000, 'p'), true);
    EXPECT_LE(text.size(), 2 * (con::title_name_most + 3) + 5);
    EXPECT_NE(text.find(std::string(con::title_name_most, 'n') + "..."), std::string::npos);
    EXPECT_TRUE(text.ends_with(std::string(con::title_name_most, 'p') + "..."));
}

}  // namespace
