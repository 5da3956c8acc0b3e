// The output folder: paths that would leave it or name nothing refused, links
// on the way not followed, what stands at a name replaced or refused but
// never written through, and a file that holds the bytes left as it is.
#include "console/os/outfolder.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/os/sha256.h"
#include "support/run.h"
#include "support/tree.h"

namespace {

namespace fs = std::filesystem;

// A folder "out" with a file in a folder of its own, beside a file and a
// folder that are no part of it.
struct Folder {
    vtest::TempDir dir;
    con::OutFolder out;
    Folder() {
        fs::create_directories(dir.path() / "out/a");
        fs::create_directories(dir.path() / "elsewhere/deeper");
        dir.write("x", "outside");
        dir.write("elsewhere/f", "bytes");
        dir.write("elsewhere/deeper/f", "bytes");
        dir.write("out/a/f", "inside");
        EXPECT_EQ(out.open(dir.path() / "out"), "");
    }
    // Everything but what is in the output folder.
    std::map<std::string, std::string> around() const {
        auto t = vtest::tree(dir.path());
        std::erase_if(t, [](const auto& e) { return e.first.starts_with("out/"); });
        return t;
    }
};

TEST(OutFolder, PathsThatLeaveTheFolderOrNameNothingAreRefused) {
    Folder f;
    const std::string refused[] = {
        "",
        "x/",
        "/x",
        (f.dir.path() / "x").string(),
        "..",
        "../x",
        "a/../../x",
        "a/../f",
        "./x",
        "a/./f",
        "a//f",
        ".",
        "a/.",
        "a/..",
        std::string(NAME_MAX + 1, 'n'),
    };
    const auto before = vtest::tree(f.dir.path());
    for (const std::string& rel : refused) {
        EXPECT_NE(f.out.put(rel, "written"), "") << rel;
        EXPECT_FALSE(f.out.holds(rel, "outside")) << rel;
        EXPECT_FALSE(f.out.holds(rel, "inside")) << rel;
        f.out.remove(rel);
        EXPECT_EQ(vtest::tree(f.dir.path()), before) << rel;
    }
    // The longest name a folder takes is taken.
    EXPECT_EQ(f.out.put(std::string(NAME_MAX, 'n'), "written"), "");
}

TEST(OutFolder, LinksToFoldersOnTheWayAreNotFollowed) {
    const struct {
        const char* link;  // in the output folder, to "elsewhere"
        const char* rel;
    } cases[] = {{"link", "link/f"}, {"a/link", "a/link/f"}, {"link", "link/deeper/f"}};
    for (const auto& c : cases) {
        Folder f;
        fs::create_directory_symlink(f.dir.path() / "elsewhere", f.dir.path() / "out" / c.link);
        const auto before = vtest::tree(f.dir.path());
        EXPECT_NE(f.out.put(c.rel, "written"), "") << c.rel;
        EXPECT_FALSE(f.out.holds(c.rel, "bytes")) << c.rel;
        f.out.remove(c.rel);
        EXPECT_EQ(vtest::tree(f.dir.path()), before) << c.rel;
    }
}

TEST(OutFolder, WhatStandsAtTheNameIsReplacedOrRefusedNeverWrittenThrough) {
    const struct {
        const char* what;
        void (*plant)(const vtest::TempDir& dir);  // what stands at out/a/n
        bool refused;
    } cases[] = {
        {"nothing", [](const vtest::TempDir&) {}, false},
        {"an older file", [](const vtest::TempDir& d) { d.write("out/a/n", "older and longer"); },
         false},
        {"a link to a file",
         [](const vtest::TempDir& d) { fs::create_symlink(d.path() / "x", d.path() / "out/a/n"); },
         false},
        // Holding the very bytes: still a link, and replaced.
        {"a link to the same bytes",
         [](const vtest::TempDir& d) {
             fs::create_symlink(d.path() / "elsewhere/f", d.path() / "out/a/n");
         },
         false},
        {"a dangling link",
         [](const vtest::TempDir& d) {
             fs::create_symlink(d.path() / "made", d.path() / "out/a/n");
         },
         false},
        {"a FIFO",
         [](const vtest::TempDir& d) {
             ASSERT_EQ(::mkfifo((d.path() / "out/a/n").c_str(), 0600), 0);
         },
         true},
        {"a folder",
         [](const vtest::TempDir& d) {
             fs::create_directory(d.path() / "out/a/n");
             d.write("out/a/n/kept", "kept");
         },
         true},
    };
    for (const auto& c : cases) {
        Folder f;
        c.plant(f.dir);
        const auto before = f.around();
        const auto stood = fs::symlink_status(f.dir.path() / "out/a/n").type();
        const std::string why = f.out.put("a/n", "bytes");
        EXPECT_EQ(why != "", c.refused) << c.what << ": " << why;
        EXPECT_EQ(f.around(), before) << c.what;
        if (c.refused) {
            EXPECT_EQ(fs::symlink_status(f.dir.path() / "out/a/n").type(), stood) << c.what;
            EXPECT_FALSE(f.out.holds("a/n", "bytes")) << c.what;
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.dir.path() / "out/a/n")))
                << c.what;
            EXPECT_EQ(vtest::read_file(f.dir.path() / "out/a/n"), "bytes") << c.what;
            EXPECT_TRUE(f.out.holds("a/n", "bytes")) << c.what;
        }
    }
}

TEST(OutFolder, AFileHoldingTheBytesIsNotWrittenAgain) {
    Folder f;
    const fs::path file = f.dir.path() / "out/new/deeper/p.png";
    const auto stamp = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return std::pair(st.st_ino, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
    };
    ASSERT_EQ(f.out.put("new/deeper/p.png", "picture"), "");
    const auto first = stamp();
    EXPECT_TRUE(f.out.holds("new/deeper/p.png", "picture"));
    ASSERT_EQ(f.out.put("new/deeper/p.png", "picture"), "");
    EXPECT_EQ(stamp(), first);
    // Other bytes, even of the same length: a new file in its place.
    ASSERT_EQ(f.out.put("new/deeper/p.png", "PICTURE"), "");
    EXPECT_NE(stamp().first, first.first);
    EXPECT_FALSE(f.out.holds("new/deeper/p.png", "picture"));
    EXPECT_TRUE(f.out.holds("new/deeper/p.png", "PICTURE"));
}

TEST(OutFolder, RemoveTakesFilesAndLinksButNoFolder) {
    Folder f;
    fs::create_directory(f.dir.path() / "out/empty");
    fs::create_symlink(f.dir.path() / "x", f.dir.path() / "out/link");
    for (const char* rel : {"a", "empty", "link", "a/f", "missing/f"}) f.out.remove(rel);
    EXPECT_TRUE(fs::is_directory(f.dir.path() / "out/a"));
    EXPECT_TRUE(fs::is_directory(f.dir.path() / "out/empty"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.dir.path() / "out/link")));
    EXPECT_FALSE(fs::exists(f.dir.path() / "out/a/f"));
    EXPECT_EQ(vtest::read_file(f.dir.path() / "x"), "outside");
}

TEST(OutFolder, TheFolderNamedIsMadeOrItsLinkFollowed) {
    vtest::TempDir dir;
    con::OutFolder out;
    EXPECT_NE(out.put("f", "bytes"), "");  // none opened yet
    fs::create_directory(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "named");
    ASSERT_EQ(out.open(dir.path() / "named"), "");
    ASSERT_EQ(out.put("f", "bytes"), "");
    EXPECT_EQ(vtest::read_file(dir.path() / "real/f"), "bytes");
    ASSERT_EQ(out.open(dir.path() / "made"), "");
    ASSERT_EQ(out.put("f", "bytes"), "");
    EXPECT_EQ(vtest::read_file(dir.path() / "made/f"), "bytes");
}

// What the folder tells of a name: whether anything stands there, and an
// ordinary file's digest and bytes, never a link's or what lies past one.
TEST(OutFolder, WhatStandsAtANameAndWhatItHolds) {
    Folder f;
    fs::create_symlink(f.dir.path() / "x", f.dir.path() / "out/link");
    fs::create_directory_symlink(f.dir.path() / "elsewhere", f.dir.path() / "out/linked");
    ASSERT_EQ(::mkfifo((f.dir.path() / "out/fifo").c_str(), 0600), 0);
    const std::string inside = con::sha256hex("inside");
    const struct {
        const char* rel;
        bool exists;
        std::string digest;
    } cases[] = {
        {"", true, ""},         {"a", true, ""},      {"a/f", true, inside},   {"link", true, ""},
        {"fifo", true, ""},     {"linked", true, ""}, {"linked/f", false, ""}, {"a/f/g", false, ""},
        {"missing", false, ""}, {"../x", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.out.exists(c.rel), c.exists) << c.rel;
        EXPECT_EQ(f.out.digest(c.rel), c.digest) << c.rel;
        std::string bytes;
        EXPECT_EQ(f.out.read(c.rel, bytes, 100), !c.digest.empty()) << c.rel;
    }
    std::string bytes;
    EXPECT_TRUE(f.out.read("a/f", bytes, 6));
    EXPECT_EQ(bytes, "inside");
    EXPECT_FALSE(f.out.read("a/f", bytes, 5));
    const auto listed = [&](const std::string& rel) {
        auto n = f.out.names(rel);
        if (n) std::sort(n->begin(), n->end());
        return n;
    };
    EXPECT_EQ(listed(""), (std::vector<std::string>{"a", "fifo", "link", "linked"}));
    EXPECT_EQ(listed("a"), std::vector<std::string>{"f"});
    EXPECT_FALSE(listed("linked"));
    EXPECT_FALSE(listed("a/f"));
}

// One command at a time writes a folder: a second open of it is refused
// while the first holds it, and taken once the first has let it go.
TEST(OutFolder, AFolderOpenElsewhereIsRefused) {
    vtest::TempDir dir;
    auto first = std::make_unique<con::OutFolder>();
    ASSERT_EQ(first->open(dir.path() / "out"), "");
    con::OutFolder second;
    EXPECT_EQ(second.open(dir.path() / "out"), "another command is writing into this folder");
    EXPECT_NE(second.put("f", "bytes"), "");
    first.reset();
    EXPECT_EQ(second.open(dir.path() / "out"), "");
    EXPECT_EQ(second.put("f", "bytes"), "");
}

}  // namespace
