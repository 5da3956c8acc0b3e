// Files the picture service writes: whole or not at all, and nothing found in
// their place written through.
#include "console/run/pictureout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Only the files a test made itself: no part file left behind.
std::set<std::string> names(const vtest::TempDir& dir) {
    // A std::set sorts the names and drops duplicates, so comparisons ignore the order the
    // directory is read in.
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
             // OUT and TARGET share one inode, so writing into OUT in place would change TARGET
             // too; the new content must go to a new file.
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
        // Taken after planting, so a leftover part file or an extra name shows up as a difference.
        const auto before = names(dir);
        const std::string out = (dir.path() / "OUT").string();
        EXPECT_EQ(con::write_whole_file(out, "new"), c.why) << c.what;
        // With nothing planted, only OUT may appear afterwards; otherwise the names must match
        // exactly, e.g. {"OUT", "TARGET"} for either link.
        EXPECT_EQ(names(dir), before.empty() ? std::set<std::string>{"OUT"} : before) << c.what;
        if (c.why.empty()) {
            EXPECT_EQ(vtest::read_file(out), "new") << c.what;
            EXPECT_FALSE(fs::is_symlink(out)) << c.what;
        }
        // Only the two link cases plant TARGET.
        if (fs::exists(dir.path() / "TARGET")) {
            EXPECT_EQ(vtest::read_file(dir.path() / "TARGET"), "keep") << c.what;
        }
    }
}

TEST(PictureOut, AFailureLeavesNothingNew) {
    vtest::TempDir dir;
    EXPECT_EQ(con::write_whole_file((dir.path() / "NO" / "OUT").string(), "x"),
              "No such file or directory");
    // The failed write must not leave a part file, or anything else, in the existing directory.
    EXPECT_TRUE(names(dir).empty());
}

}  // namespace
