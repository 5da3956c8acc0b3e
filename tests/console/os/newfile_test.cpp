// Files the commands write: whole or not at all, and nothing found in their
// place written through.
#include "console/os/newfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Only the files a test made itself: no part file left behind.
std::set<std::string> names(const vtest::TempDir& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) out.insert(e.path().filename());
    return out;
}

TEST(PictureOut, TakesTheOldFilesPlaceWithoutWritingThroughIt) {
    struct Case {
        const char* what;
        void (*plant)(const vtest::TempDir& dir);  // what stands at OUT beforehand
        std::string why;                           // the refusal, or empty
    };
    const Case cases[] = {
        {"nothing", [](const vtest::TempDir&) {}, ""},
        {"an old file", [](const vtest::TempDir& d) { d.write("OUT", "old picture, longer"); }, ""},
        {"a symbolic link",
         [](const vtest::TempDir& d) {
             d.write("TARGET", "keep");
             fs::create_symlink(d.path() / "TARGET", d.path() / "OUT");
         },
         ""},
        {"a hard link",
         [](const vtest::TempDir& d) {
             d.write("TARGET", "keep");
             fs::create_hard_link(d.path() / "TARGET", d.path() / "OUT");
         },
         ""},
        {"a FIFO", [](const vtest::TempDir& d) { mkfifo((d.path() / "OUT").c_str(), 0644); },
         "not an ordinary file"},
        {"a directory", [](const vtest::TempDir& d) { fs::create_directory(d.path() / "OUT"); },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        vtest::TempDir dir;
        c.plant(dir);
        const auto before = names(dir);
        const std::string out = (dir.path() / "OUT").string();
        EXPECT_EQ(con::write_whole_file(out, "new"), c.why) << c.what;
        EXPECT_EQ(names(dir), before.empty() ? std::set<std::string>{"OUT"} : before) << c.what;
        if (c.why.empty()) {
            EXPECT_EQ(vtest::read_file(out), "new") << c.what;
            EXPECT_FALSE(fs::is_symlink(out)) << c.what;
        }
        if (fs::exists(dir.path() / "TARGET")) {
            EXPECT_EQ(vtest::read_file(dir.path() / "TARGET"), "keep") << c.what;
        }
    }
}

// The part file is named after the file, cut short where the two would not
// fit in one name: names up to the longest a file system takes are written.
TEST(PictureOut, NamesUpToTheLongestAreWritten) {
    std::string accented = "o";  // 255 bytes: "o" and 127 characters of two bytes
    for (int i = 0; i < 127; ++i) accented += "\xc3\xa9";
    for (const std::string& name :
         {std::string(255, 'x'), std::string(251, 'y') + ".png", accented}) {
        SCOPED_TRACE(name.size());
        vtest::TempDir dir;
        const std::string out = (dir.path() / name).string();
        EXPECT_EQ(con::write_whole_file(out, "new"), "");
        EXPECT_EQ(vtest::read_file(out), "new");
        EXPECT_EQ(names(dir), std::set<std::string>{name});
    }
}

// A replaced file keeps who may read it; a new one is made as any other.
TEST(PictureOut, AReplacedFileKeepsItsPermissions) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        int before;  // -1: nothing there
        unsigned after;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0755, 0755}, {-1, 0666 & ~mask}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        vtest::TempDir dir;
        const fs::path out = dir.path() / "OUT";
        if (c.before >= 0) {
            dir.write("OUT", "old");
            ASSERT_EQ(::chmod(out.c_str(), static_cast<mode_t>(c.before)), 0);
        }
        ASSERT_EQ(con::write_whole_file(out.string(), "new"), "");
        struct stat st;
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_EQ(vtest::read_file(out), "new");
    }
}

// A signal that ends the program while the part file stands waits until the
// file has taken its place: nothing half written is left behind.
TEST(PictureOut, ASignalDuringTheWriteLeavesNoPartFile) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        vtest::TempDir dir;
        const std::string out = (dir.path() / "OUT").string();
        EXPECT_EXIT(
            {
                // Its default action, even where the test was started ignoring it.
                ::signal(sig, SIG_DFL);
                con::WriteSeams raising;
                raising.while_writing = [sig] { ::raise(sig); };
                con::write_whole_file(out, "new", raising);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(sig), "");
        EXPECT_EQ(names(dir), std::set<std::string>{"OUT"});
        EXPECT_EQ(vtest::read_file(out), "new");
    }
}

// A sync that fails fails the write, whatever its reason: a disk gone
// read-only keeps the bytes nowhere, and the old file stays in place.
TEST(PictureOut, AFailedSyncIsAFailedWrite) {
    for (const auto& [err, why] :
         std::vector<std::pair<int, std::string>>{{EROFS, "Read-only file system"},
                                                  {EINVAL, "Invalid argument"},
                                                  {EIO, "Input/output error"}}) {
        SCOPED_TRACE(why);
        con::WriteSeams failing;
        failing.sync_error = err;
        vtest::TempDir dir;
        dir.write("OLD", "old");
        const std::string old = (dir.path() / "OLD").string();
        EXPECT_EQ(con::write_whole_file(old, "new", failing), why);
        EXPECT_EQ(con::write_whole_file((dir.path() / "NEW").string(), "new", failing), why);
        EXPECT_EQ(names(dir), std::set<std::string>{"OLD"});
        EXPECT_EQ(vtest::read_file(old), "old");
    }
}

TEST(PictureOut, AFailureLeavesNothingNew) {
    vtest::TempDir dir;
    EXPECT_EQ(con::write_whole_file((dir.path() / "NO" / "OUT").string(), "x"),
              "No such file or directory");
    EXPECT_TRUE(names(dir).empty());
}

// The part file a write makes is known again by its name, so that what a
// killed run left can be found; no other name is taken for one.
TEST(PictureOut, APartFilesNameTellsWhatItWasFor) {
    vtest::TempDir dir;
    std::set<std::string> seen;
    con::WriteSeams looking;
    looking.while_writing = [&] { seen = names(dir); };
    ASSERT_EQ(con::write_whole_file((dir.path() / "a_vrk.png").string(), "new", looking), "");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(con::part_file_base(*seen.begin()), "a_vrk.png");
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"index.html.12-0.part", "index.html"},
        {".murvex-gallery.4194304-100.part", ".murvex-gallery"},
        {"a.png", ""},
        {"a.png.part", ""},
        {"a.png.12.part", ""},
        {"a.png.-0.part", ""},
        {"a.png.12-.part", ""},
        {"a.png.1x-0.part", ""},
        {"a.png.12-0.part.bak", ""},
        {".12-0.part", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(con::part_file_base(c.name), c.base) << c.name;
}

}  // namespace
