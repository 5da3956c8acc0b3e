#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "console/dos/dosdir.h"
#include "console/dos/dosname.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::CurrentDir;
using vtest::TempDir;

// DOS name -> name on disk, for what a directory service lists.
std::map<std::string, std::string> names(con::DosDirectory& dos) {
    std::map<std::string, std::string> m;
    for (const con::DosEntry& e : dos.list()) m[e.dosname] = e.realname;
    return m;
}

bool plain_dos_name(const std::string& n) {
    if (n.empty() || n.size() > 12 || std::count(n.begin(), n.end(), '.') > 1) return false;
    for (unsigned char c : n)
        if (c != '.' && (!con::dos_char(c) || (c >= 'a' && c <= 'z'))) return false;
    return con::fit_83(n) == n;
}

TEST(DosNames, NamesThatDoNotFit83GetAliases) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        std::vector<std::string> files;
        Map listed;
    } cases[] = {
        {{"pic.ans", "Mixed.VrK", "A"},
         {{"PIC.ANS", "pic.ans"}, {"MIXED.VRK", "Mixed.VrK"}, {"A", "A"}}},
        {{"Long picture name.ans"}, {{"LONGPI~1.ANS", "Long picture name.ans"}}},
        {{"my.best.art.ansi"}, {{"MYBEST~1.ANS", "my.best.art.ansi"}}},  // all dots but the last go
        {{"ab.ansi", "noext.", "a+b=c.vrk", "x y.v r"},
         {{"AB~1.ANS", "ab.ansi"},
          {"NOEXT~1", "noext."},
          {"A_B_C~1.VRK", "a+b=c.vrk"},
          {"XY~1.VR", "x y.v r"}}},
        // Names alike up to the cut are numbered in the order of their names.
        {{"longfilename.vrk", "longfilenext.vrk"},
         {{"LONGFI~1.VRK", "longfilename.vrk"}, {"LONGFI~2.VRK", "longfilenext.vrk"}}},
        // Names that differ only in case: the first by byte order keeps the name.
        {{"pic.ans", "PIC.ANS", "Pic.Ans"},
         {{"PIC.ANS", "PIC.ANS"}, {"PIC~1.ANS", "Pic.Ans"}, {"PIC~2.ANS", "pic.ans"}}},
        // A file's own name is never taken by an alias.
        {{"Long picture.ans", "LONGPI~1.ANS"},
         {{"LONGPI~1.ANS", "LONGPI~1.ANS"}, {"LONGPI~2.ANS", "Long picture.ans"}}},
        // Bytes that could act on a terminal, whole UTF-8, and bytes that are
        // no UTF-8: code page 437 bytes (Ç, É, a non-breaking space), kept.
        {{"\x1b[2J\x07.ans", "\xff\x80.vrk", "caf\xc3\xa9.vrk", "\t\n\r.txt", "caf\x90 long.vrk"},
         {{"__2J_~1.ANS", "\x1b[2J\x07.ans"},
          {"\xff\x80.VRK", "\xff\x80.vrk"},
          {"CAF_~1.VRK", "caf\xc3\xa9.vrk"},
          {"___~1.TXT", "\t\n\r.txt"},
          {"CAF\x90LO~1.VRK", "caf\x90 long.vrk"}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& f : c.files) dir.write(f, "x");
        CurrentDir here(dir.path());
        con::DosDirectory dos;
        EXPECT_EQ(names(dos), c.listed) << c.files.front();
        for (const auto& [dosname, real] : names(dos))
            EXPECT_TRUE(plain_dos_name(dosname)) << dosname;
    }
}

TEST(DosNames, TheTenthAliasShortensTheBase) {
    TempDir dir;
    for (int i = 0; i < 11; ++i)
        dir.write("longname " + std::string(1, char('a' + i)) + ".vrk", "x");
    CurrentDir here(dir.path());
    con::DosDirectory dos;
    auto listed = names(dos);
    ASSERT_EQ(listed.size(), 11u);
    EXPECT_EQ(listed["LONGNA~1.VRK"], "longname a.vrk");
    EXPECT_EQ(listed["LONGNA~9.VRK"], "longname i.vrk");
    EXPECT_EQ(listed["LONGN~10.VRK"], "longname j.vrk");
    EXPECT_EQ(listed["LONGN~11.VRK"], "longname k.vrk");
}

TEST(DosNames, AliasesStayWithTheirFilesForTheRun) {
    TempDir dir;
    dir.write("long name one.vrk", "1");
    CurrentDir here(dir.path());
    con::DosDirectory dos;
    EXPECT_EQ(names(dos),
              (std::map<std::string, std::string>{{"LONGNA~1.VRK", "long name one.vrk"}}));

    dir.write("long name aaa.vrk", "2");  // sorts first, but comes later
    EXPECT_EQ(names(dos),
              (std::map<std::string, std::string>{{"LONGNA~1.VRK", "long name one.vrk"},
                                                  {"LONGNA~2.VRK", "long name aaa.vrk"}}));

    // A removed file's alias does not pass to another file, and the file
    // gets it back when it returns.
    fs::remove(dir.path() / "long name one.vrk");
    dir.write("long name new.vrk", "3");
    EXPECT_EQ(names(dos),
              (std::map<std::string, std::string>{{"LONGNA~2.VRK", "long name aaa.vrk"},
                                                  {"LONGNA~3.VRK", "long name new.vrk"}}));
    // Still its own file's name, the file gone: a newcomer named
    // "LONGNA~1.VRK" on disk (whose DOS name is another) is not opened in
    // its place.
    EXPECT_EQ(dos.resolve("LONGNA~1.VRK"), "long name one.vrk");
    EXPECT_EQ(dos.resolve("LONGNA~9.VRK"), "LONGNA~9.VRK");  // never given out: the name as given
    dir.write("long name one.vrk", "1");
    EXPECT_EQ(dos.resolve("longna~1.vrk"), "long name one.vrk");

    // Another directory has names of its own.
    TempDir other;
    other.write("long name zzz.vrk", "4");
    CurrentDir there(other.path());
    EXPECT_EQ(names(dos),
              (std::map<std::string, std::string>{{"LONGNA~1.VRK", "long name zzz.vrk"}}));
}

}  // namespace
