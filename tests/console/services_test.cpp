#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "console/console.h"
#include "support/console_fixture.h"
#include "support/current_dir.h"
#include "support/run.h"
#include "support/tree.h"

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

// A file opened "wt" is made new in the place of the one there: what is put
// at the name after it was looked at, or at the fresh name the file is made
// under, is replaced or left alone, never written through or taken over; a
// file that cannot take the name is removed again. The hook plants the change
// at the first fresh name and notes the tree as it then is.
TEST_F(ConsoleTest, AWrittenFileNeverWritesWhatIsPutInItsPlaceMeanwhile) {
    namespace fs = std::filesystem;
    using Plant = std::function<void(const fs::path& work, const fs::path& fresh)>;
    const fs::path other = "../elsewhere/other.txt";
    const auto at_name = [](std::function<void(const fs::path&)> put) -> Plant {
        return [=](const fs::path& work, const fs::path&) {
            fs::remove(work / "OUT.TXT");
            put(work / "OUT.TXT");
        };
    };
    const struct Case {
        const char* what;
        Plant plant;
        int err;  // 0: written
    } cases[] = {
        {"a hard link to another file at the name",
         at_name([&](const fs::path& p) { fs::create_hard_link(p.parent_path() / other, p); }), 0},
        {"a link to another file at the name",
         at_name([&](const fs::path& p) { fs::create_symlink(other, p); }), 0},
        {"a directory at the name", at_name([](const fs::path& p) { fs::create_directory(p); }),
         EISDIR},
        {"a link to another file at the fresh name",
         [&](const fs::path&, const fs::path& fresh) { fs::create_symlink(other, fresh); }, 0},
        {"someone's file at the fresh name",
         [](const fs::path&, const fs::path& fresh) { std::ofstream(fresh) << "someone's"; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::TempDir root;
        const fs::path work = root.path() / "work";
        fs::create_directory(work);
        fs::create_directory(root.path() / "elsewhere");
        std::ofstream(root.path() / "elsewhere" / "other.txt") << "another file";
        std::ofstream(work / "OUT.TXT") << "old application";
        CurrentDir here(work);
        std::map<std::string, std::string> planted;
        con::test_hooks().before_create = [&](const std::string& fresh) {
            if (!planted.empty()) return;
            EXPECT_EQ(fs::path(fresh).parent_path(), fs::path());  // beside the file
            c.plant(work, work / fresh);
            planted = vtest::tree(root.path());
        };
        errno = 0;
        con::File* f = con::fopen("OUT.TXT", "wt");
        con::test_hooks().before_create = nullptr;
        ASSERT_FALSE(planted.empty());
        if (c.err != 0) {
            EXPECT_EQ(f, nullptr);
            EXPECT_EQ(errno, c.err);
            EXPECT_EQ(vtest::tree(root.path()), planted);
            continue;
        }
        ASSERT_NE(f, nullptr) << std::strerror(errno);
        EXPECT_EQ(con::fputs("answers\n", f), 0);
        EXPECT_EQ(con::fclose(f), 0);
        planted["work/OUT.TXT"] = "file answers\r\n";
        EXPECT_EQ(vtest::tree(root.path()), planted);
    }
}

// The file written is a new one with the mode the umask leaves, whatever the
// old one's: the old file itself is never opened, so one who holds it open
// still reads the old application.
TEST_F(ConsoleTest, AWrittenFileIsNewWithTheModeTheUmaskLeaves) {
    for (const mode_t mask : {022, 077, 0}) {
        SCOPED_TRACE(mask);
        vtest::TempDir dir;
        CurrentDir here(dir.path());
        dir.write("OUT.TXT", "old application");
        ASSERT_EQ(chmod("OUT.TXT", 0604), 0);
        const int old = open("OUT.TXT", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(old, 0);
        const mode_t before = umask(mask);
        con::File* f = con::fopen("OUT.TXT", "wt");
        umask(before);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(con::fputs("new", f), 0);
        EXPECT_EQ(con::fclose(f), 0);
        struct stat st;
        ASSERT_EQ(stat("OUT.TXT", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(vtest::read_file(dir.path() / "OUT.TXT"), "new");
        char back[32] = {};
        EXPECT_EQ(pread(old, back, sizeof back, 0), 15);
        EXPECT_STREQ(back, "old application");
        close(old);
    }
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

// A file's code page 437 text for standard output: glyphs above the
// controls, controls written out, as a terminal must never obey them.
TEST(Cp437Text, GlyphsAsUtf8AndControlsWrittenOut) {
    const struct Case {
        std::string in, out;
    } cases[] = {
        {"Plain text", "Plain text"},
        {"\xb2\xdb \x8e\x81 \xe1", "\xe2\x96\x93\xe2\x96\x88 \xc3\x84\xc3\xbc \xc3\x9f"},
        {"\xff", "\xc2\xa0"},  // the blank that is no space
        {std::string("\x1b[2J\x01\0\x7f", 7), "\\x1b[2J\\x01\\x00\\x7f"},
        {"a\\b", "a\\\\b"},
    };
    for (const Case& c : cases) EXPECT_EQ(con::cp437text(c.in), c.out) << c.out;
}

}  // namespace
