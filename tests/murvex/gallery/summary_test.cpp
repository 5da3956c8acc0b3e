// How a --gallery run ends: one line on standard output saying what it
// made, what it left out and where the front page is; and a run that made
// nothing leaves no site behind, not even the folder it made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "murvex/gallery/gallery_run.h"
#include "support/packs.h"
#include "support/run.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::murvex;
using vtest::TempDir;

TEST(GallerySummary, SaysThePacksPicturesWhatWasLeftOutAndTheFrontPage) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    dir.write("folder/ONE.VRK", "one\r\n");
    dir.write("folder/TWO.VRK", "two\r\n");
    // An entry whose bytes do not match its CRC is left out by the archive.
    vtest::make_zip(dir.path() / "pack.zip",
                    {{"GOOD.VRK", "good\r\n", 0}, {"BAD.VRK", "bad!\r\n", 0}});
    std::string zip = vtest::read_file(dir.path() / "pack.zip");
    zip.replace(zip.rfind("bad!"), 4, "BAD?");
    dir.write("pack.zip", zip);

    const auto r = murvex(dir.path(), {"--gallery", "site/", "folder", "missing", "pack.zip"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out,
              "2 packs, 3 pictures; left out 1 pack, 1 file (named on standard error); front "
              "page: site/index.html\n");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "site/index.html"));

    const auto clean = murvex(dir.path(), {"--gallery", "site", "folder"});
    EXPECT_EQ(clean.exit_code, 0) << clean.err;
    EXPECT_EQ(clean.out, "1 pack, 2 pictures; front page: site/index.html\n");
}

// Every pack refused: no index, no record, no folder the run made; a folder
// that was there before is left as it was.
TEST(GallerySummary, ARunThatMadeNothingLeavesNoSite) {
    TempDir dir;
    fs::create_directory(dir.path() / "empty");
    dir.write("picture.ans", "a picture, no pack\r\n");
    for (const char* out : {"new", "empty"}) {
        SCOPED_TRACE(out);
        const auto r = murvex(dir.path(), {"--gallery", out, "missing", "picture.ans"});
        EXPECT_NE(r.exit_code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.ends_with("murvex: " + std::string(out) +
                                    ": no site made: not one pack could be read (each named "
                                    "above)\n"))
            << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "new"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "empty"));
}

}  // namespace

#endif
