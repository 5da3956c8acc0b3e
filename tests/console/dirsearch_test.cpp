#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::CurrentDir;
using vtest::TempDir;

// Every name the search gives for a pattern, in its order, space-separated.
std::string search(const char* pattern) {
    std::string names;
    con::ffblk blk;
    for (int r = con::dirfirst(pattern, &blk, con::attr_normal); r == 0; r = con::dirnext(&blk)) {
        if (!names.empty()) names += ' ';
        names += blk.ff_name;
    }
    return names;
}

TEST(DirSearch, WildcardsMatchTheWayDosReadsThem) {
    TempDir dir;
    for (const char* name : {"A", "A.TXT", "A-Z.TXT", "AB.TXT", "AXB.ANS", "ABCDEFGH.VRK", "B.C",
                             "README", "PIC.VRK", "pic2.vrk", "Mixed.VrK"})
        dir.write(name, "x");
    CurrentDir here(dir.path());
    struct Case {
        const char* pattern;
        const char* names;
    } cases[] = {
        // By name, then extension: A.TXT comes before A-Z.TXT.
        {"*.*",
         "A A.TXT A-Z.TXT AB.TXT ABCDEFGH.VRK AXB.ANS B.C MIXED.VRK PIC.VRK PIC2.VRK README"},
        {"*", "A README"},  // no extension
        {"*.", "A README"},
        {"A*B.*", "A A.TXT A-Z.TXT AB.TXT ABCDEFGH.VRK AXB.ANS"},  // what follows '*' is ignored
        {"P*X.VRK", "PIC.VRK PIC2.VRK"},
        {"?", "A"},
        {"?.*", "A A.TXT B.C"},
        {"PIC?.VRK", "PIC.VRK PIC2.VRK"},  // '?' matches the blank padding too
        {"*.VrK", "ABCDEFGH.VRK MIXED.VRK PIC.VRK PIC2.VRK"},
        {"pIc.vRk", "PIC.VRK"},
        {"*.V*", "ABCDEFGH.VRK MIXED.VRK PIC.VRK PIC2.VRK"},
        {"ABCDEFGHIJ.VRK", "ABCDEFGH.VRK"},  // the name part is read as 8 characters
        {"*.T", ""},
        {"", ""},
        {"*.*.*", ""},
        {"../*.*", ""},
        {"./*.*", ""},
        {"\\*.*", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(c.pattern), c.names) << "pattern \"" << c.pattern << '"';
}

TEST(DirSearch, OnlyOrdinaryFilesAreListed) {
    TempDir dir;
    const fs::path& d = dir.path();
    dir.write("REAL.VRK", "12345");
    dir.write(".HIDDEN.VRK", "x");
    fs::create_directory(d / "X.VRK");
    fs::create_directory_symlink(d / "X.VRK", d / "TODIR.VRK");
    fs::create_symlink(d / "REAL.VRK", d / "LINK.VRK");
    fs::create_symlink(d / "GONE.VRK", d / "DANGLE.VRK");
    ASSERT_EQ(mkfifo((d / "FIFO.VRK").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (d / "SOCK.VRK").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    CurrentDir here(d);

    EXPECT_EQ(search("*.*"), "REAL.VRK");
    con::ffblk blk;
    ASSERT_EQ(con::dirfirst("REAL.VRK", &blk, con::attr_normal), 0);
    EXPECT_EQ(blk.ff_fsize, 5u);
    EXPECT_NE(con::dirnext(&blk), 0);
    EXPECT_NE(con::dirnext(&blk), 0);  // and it stays ended
    // A link, a FIFO and a socket are named as left out, as an archive's
    // are; a hidden file and a folder are no file of the listing's.
    std::string left_out;
    for (const con::LeftOut& l : con::Session::get().dos.left_out())
        left_out += l.what + ": " + l.why + "\n";
    EXPECT_EQ(left_out,
              "DANGLE.VRK: it is a symbolic link\n"
              "FIFO.VRK: it is not an ordinary file\n"
              "LINK.VRK: it is a symbolic link\n"
              "SOCK.VRK: it is not an ordinary file\n"
              "TODIR.VRK: it is a symbolic link\n");
    // Asked for by name, what is not listed is not found or opened either;
    // the FIFO would block a plain open.
    for (const char* name :
         {"LINK.VRK", "FIFO.VRK", "SOCK.VRK", "X.VRK", "TODIR.VRK", "DANGLE.VRK"}) {
        EXPECT_NE(con::dirfirst(name, &blk, con::attr_normal), 0) << name;
        EXPECT_EQ(con::fopen(name, "rb"), nullptr) << name;
    }
    EXPECT_EQ(con::filefault(),
              "Is a symbolic link");  // DANGLE.VRK: no file behind it is looked for
    close(sock);
}

TEST(DirSearch, SizesPastFourGigabytesReportAsTheLargestDosSize) {
    TempDir dir;
    struct Case {
        const char* name;
        uintmax_t size;
        uint32_t reported;
    } cases[] = {
        {"SMALL.VRK", 1234, 1234},
        {"EDGE.VRK", 0xFFFFFFFFull, 0xFFFFFFFFu},
        {"FOUR.VRK", 0x100000000ull, 0xFFFFFFFFu},
        {"FIVE.VRK", 5ull << 30, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        dir.write(c.name, "");
        fs::resize_file(dir.path() / c.name, c.size);  // sparse: no disk space used
    }
    CurrentDir here(dir.path());
    for (const auto& c : cases) {
        con::ffblk blk;
        ASSERT_EQ(con::dirfirst(c.name, &blk, con::attr_normal), 0) << c.name;
        EXPECT_EQ(blk.ff_fsize, c.reported) << c.name;
    }
}

TEST(DirSearch, AnAliasOpensItsOwnFile) {
    TempDir dir;
    dir.write("first long name.ans", "first");
    dir.write("first long NAME.ans", "second");  // the same alias basis
    dir.write("pic.ans", "lower");
    dir.write("PIC.ANS", "upper");
    CurrentDir here(dir.path());
    EXPECT_EQ(search("*.ANS"), "FIRSTL~1.ANS FIRSTL~2.ANS PIC.ANS PIC~1.ANS");
    auto read = [](const char* name) {
        std::string s;
        con::File* f = con::fopen(name, "rb");
        if (!f) return std::string("(not opened)");
        for (int b; (b = con::readbyte(f)) != -1;) s += static_cast<char>(b);
        con::fclose(f);
        return s;
    };
    EXPECT_EQ(read("FIRSTL~1.ANS"), "second");  // "first long NAME" sorts first
    EXPECT_EQ(read("firstl~2.ans"), "first");
    EXPECT_EQ(read("PIC.ANS"), "upper");
    EXPECT_EQ(read("pic~1.ans"), "lower");
    EXPECT_EQ(read("FIRSTL~3.ANS"), "(not opened)");
}

// Opening a file by a DOS name a listing gave out looks the name up instead
// of listing the directory again (in a directory of thousands, every picture
// opened would list them all), and still looks at the file afresh.
TEST(DirSearch, ANameGivenOutIsLookedUpNotSearchedFor) {
    TempDir dir;
    const fs::path& d = dir.path();
    dir.write("PIC.VRK", "12345");
    dir.write("long picture name.vrk", "long");
    dir.write("GONE.VRK", "x");
    CurrentDir here(d);
    ASSERT_EQ(search("*.VRK"), "GONE.VRK LONGPI~1.VRK PIC.VRK");

    // After the listing: one file grows, one goes, and the file that had an
    // alias goes while a file of the alias's very name comes. A listing now
    // would give it another alias; the name on the menu still stands for the
    // file it was shown for, so it opens nothing.
    dir.write("PIC.VRK", "1234567");
    fs::remove(d / "GONE.VRK");
    fs::remove(d / "long picture name.vrk");
    dir.write("LONGPI~1.VRK", "not the one listed");
    // The directory can no longer be listed, only its files reached by name
    // (as nobody, should the tests run as root, for whom nothing is refused).
    EXPECT_EXIT(
        {
            fs::permissions(d,
                            fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            con::ffblk blk;
            if (con::dirfirst("pic.vrk", &blk, con::attr_normal) != 0 || blk.ff_fsize != 7) {
                std::fputs("PIC.VRK not found with its new size\n", stderr);
                std::_Exit(1);
            }
            con::File* f = con::fopen("PIC.VRK", "rb");
            if (!f || con::readbyte(f) != '1') std::_Exit(1);
            if (con::dirfirst("GONE.VRK", &blk, con::attr_normal) == 0) std::_Exit(1);
            if (con::dirfirst("LONGPI~1.VRK", &blk, con::attr_normal) == 0 ||
                con::fopen("LONGPI~1.VRK", "rb"))
                std::_Exit(1);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
