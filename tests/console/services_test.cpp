#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/console.h"
#include "support/console_fixture.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

using vtest::ConsoleTest;
using vtest::CurrentDir;

TEST_F(ConsoleTest, TextFilesStoreLineFeedsAsCrLf) {
    vtest::TempDir dir;
    CurrentDir here(dir.path());
    con::File* f = con::fopen("OUT.TXT", "wt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(con::fputs("Name: Nova\r\n", f), 0);
    EXPECT_EQ(con::fputc('\n', f), '\n');
    EXPECT_EQ(con::fputc('x', f), 'x');
    EXPECT_EQ(con::fputs("", f), 0);
    EXPECT_EQ(con::fclose(f), 0);
    EXPECT_EQ(vtest::read_file(dir.path() / "OUT.TXT"), "Name: Nova\r\r\n\r\nx");
}

TEST_F(ConsoleTest, ByteReaderGivesEveryByteThenTheEnd) {
    vtest::TempDir dir;
    CurrentDir here(dir.path());
    std::string data;
    for (int i = 0; i < 200000; ++i) data += static_cast<char>(i * 7);
    dir.write("pic.ans", data);
    con::File* f = con::fopen("PIC.ANS", "rb");  // DOS names ignore case
    ASSERT_NE(f, nullptr);
    std::string back;
    int b;
    while ((b = con::readbyte(f)) != -1) back += static_cast<char>(b);
    EXPECT_TRUE(con::atend(f));
    EXPECT_EQ(con::readbyte(f), -1);
    EXPECT_EQ(back, data);
    EXPECT_EQ(con::fclose(f), 0);
    EXPECT_EQ(con::fopen("MISSING.ANS", "rb"), nullptr);
    EXPECT_EQ(con::fopen(".", "rb"), nullptr);  // a directory is no file
}

TEST_F(ConsoleTest, WriteFailuresAreReported) {
    vtest::TempDir dir;
    CurrentDir here(dir.path());
    con::File* f = con::fopen("OUT.TXT", "wt");
    ASSERT_NE(f, nullptr);
    con::test_hooks().writes_before_failure = 1;  // the disk is full after one write
    EXPECT_EQ(con::fputs("kept", f), 0);
    errno = 0;
    EXPECT_EQ(con::fputs("lost", f), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(con::fputc('x', f), -1);
    EXPECT_EQ(con::fclose(f), -1);
    EXPECT_EQ(vtest::read_file(dir.path() / "OUT.TXT"), "kept");
}

TEST_F(ConsoleTest, AFifoInAFilesPlaceNeverHangsAnOpen) {
    vtest::TempDir dir;
    vtest::CurrentDir here(dir.path());
    ASSERT_EQ(mkfifo("PIPE.TXT", 0644), 0);
    errno = 0;
    EXPECT_EQ(con::fopen("PIPE.TXT", "wt"), nullptr);  // no reader: refused, not waited for
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(con::fopen("PIPE.TXT", "rb"), nullptr);
}

TEST_F(ConsoleTest, FarmallocRefusesRequestsAboveTheMemoryLimit) {
    con::Session::get().settings.memory = 400000;
    void* ok = con::farmalloc(400000);
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(con::farmalloc(400001), nullptr);
    EXPECT_EQ(con::farmalloc(450000), nullptr);
    con::farfree(ok);
    con::Session::get().settings.memory.reset();
    void* big = con::farmalloc(450000);
    EXPECT_NE(big, nullptr);
    con::farfree(big);
}

TEST_F(ConsoleTest, CprintfGoesThroughPutch) {
    con::textattr(0x0A);
    int n = con::cprintf("%s\n%d\r", "ab", 42);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(row_text(1, 1, 2), "ab");
    EXPECT_EQ(row_text(2, 3, 4), "42");  // the bare line feed kept the column
    EXPECT_EQ(con::wherex(), 1);
    EXPECT_EQ(con::wherey(), 2);
    EXPECT_EQ(cell(3, 2).attr, 0x0A);
}

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenTheScanCode) {
    reset("\"a\" Up Esc");
    EXPECT_EQ(con::getch(), 'a');
    EXPECT_EQ(con::getch(), 0);
    EXPECT_EQ(con::kbhit(), 1);  // the scan code is waiting
    EXPECT_EQ(con::getch(), 72);
    EXPECT_EQ(con::getche(), 27);
    EXPECT_EQ(cell(1, 1).ch, 27);  // echoed as its glyph
    EXPECT_EQ(machine().keys_read, 3u);
}

TEST_F(ConsoleTest, KbhitSeesOnlyKeysPressedWhileBusy) {
    reset("Enter after:3 \"x\" \"y\"");
    EXPECT_EQ(con::kbhit(), 0);  // Enter waits for getch
    EXPECT_EQ(con::getch(), 13);
    EXPECT_EQ(con::kbhit(), 0);
    EXPECT_EQ(con::kbhit(), 0);
    EXPECT_EQ(con::kbhit(), 0);
    EXPECT_EQ(con::kbhit(), 1);  // after three "no key" answers
    EXPECT_EQ(con::kbhit(), 1);  // and it stays until read
    EXPECT_EQ(con::getch(), 'x');
    EXPECT_EQ(con::kbhit(), 0);
    EXPECT_EQ(con::getch(), 'y');
}

TEST_F(ConsoleTest, WaitmsAdvancesTheVirtualClock) {
    con::waitms(80);
    con::waitms(0);
    con::waitms(160);
    EXPECT_EQ(machine().clock_ms, 240u);
}

}  // namespace
