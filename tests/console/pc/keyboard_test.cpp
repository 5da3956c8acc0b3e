// The BIOS keyboard buffer: an extended key read as two codes, and a
// scripted key kept from kbhit for its count of "no key" answers, counted
// again from each key read whole.
#include "console/pc/keyboard.h"

#include <gtest/gtest.h>

namespace {

TEST(Keyboard, AnExtendedKeyIsReadAsZeroThenItsScanCode) {
    con::Keyboard kb;
    EXPECT_FALSE(kb.waiting());
    kb.put({0, 0x48});
    EXPECT_TRUE(kb.waiting());
    EXPECT_FALSE(kb.second_code());
    EXPECT_EQ(kb.read(), 0);
    EXPECT_TRUE(kb.second_code());
    EXPECT_TRUE(kb.waiting()) << "the scan code waits";
    EXPECT_EQ(kb.read(), 0x48);
    EXPECT_FALSE(kb.waiting());
    kb.put({'a', 0x1E});
    EXPECT_EQ(kb.read(), 'a');
    EXPECT_FALSE(kb.waiting()) << "a plain key is one code";
}

TEST(Keyboard, AScriptedKeyShowsAfterItsCountOfNoKeyAnswers) {
    struct Case {
        int after;
        int hidden;  // "no key" answers before it shows; -1: never shows
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{-1, -1}}) {
        SCOPED_TRACE("after:" + std::to_string(c.after));
        con::Keyboard kb;
        int answers = 0;
        while (!kb.shows_after(c.after) && answers < 10) ++answers;
        EXPECT_EQ(answers, c.hidden < 0 ? 10 : c.hidden);
    }
    // The count starts again once a key is read whole: both codes of an
    // extended one.
    con::Keyboard kb;
    EXPECT_FALSE(kb.shows_after(2));
    EXPECT_FALSE(kb.shows_after(2));
    kb.put({0, 0x50});
    kb.read();
    EXPECT_TRUE(kb.shows_after(2)) << "half a key read: the count stands";
    kb.read();
    EXPECT_FALSE(kb.shows_after(2)) << "a whole key read: counted afresh";
}

}  // namespace
