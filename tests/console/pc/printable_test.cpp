// What a message may quote of the outside: control bytes escaped, readable
// text kept.
#include "console/pc/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Printable, ControlBytesAreEscapedAndTextIsKept) {
    const struct Case {
        std::string in, out;
    } cases[] = {
        {"headless", "headless"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"a\0b\r\n\t\x7f"s, "a\\x00b\\x0d\\x0a\\x09\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9 \xe2\x96\x88 \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x96\x88 \xf0\x9f\x8e\xa8"},
        {"\x9b"
         "2J",
         "\\x9b2J"},  // C1 CSI, raw
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},                                       // C1 CSI as UTF-8
        {"\xc0\x9b", "\\xc0\\x9b"},                             // ESC written long
        {"\xe0\x80\x9b", "\\xe0\\x80\\x9b"},                    // and longer
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                    // a surrogate
        {"\xf8\x88\x80\x80\x80", "\\xf8\\x88\\x80\\x80\\x80"},  // no UTF-8 at all
        {"\xc3", "\\xc3"},                                      // cut short
        {"\xc3(", "\\xc3("},
        // Bidirectional format characters: a name shown turned round.
        {"a\xe2\x80\xaegpj.exe", "a\\xe2\\x80\\xaegpj.exe"},
        {"\xe2\x80\xaa\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa9",
         "\\xe2\\x80\\xaa\\xe2\\x80\\xad\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
        // U+FFFD as itself, and a malformed sequence it would decode to.
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},
        {"\xf0\x9f\x98(", "\\xf0\\x9f\\x98("},
    };
    for (const Case& c : cases) EXPECT_EQ(con::printable(c.in), c.out) << c.out;
}

TEST(Printable, ALongTextIsCutAtACharacter) {
    EXPECT_EQ(con::printable(std::string(100, 'a'), 40), std::string(40, 'a') + "...");
    EXPECT_EQ(con::printable(std::string(40, 'a'), 40), std::string(40, 'a'));
    // A character that starts before the limit is kept whole.
    EXPECT_EQ(con::printable(std::string(39, 'a') + "\xc3\xa9xyz", 40),
              std::string(39, 'a') + "\xc3\xa9...");
}

}  // namespace
