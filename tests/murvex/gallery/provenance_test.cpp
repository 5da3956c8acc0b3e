// A pack's page says where its archive came from (its SHA-256, format,
// methods and its entries' dates) and a piece whose bytes another pack
// holds links to it there, as a user runs the gallery.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/archive/archive.h"
#include "console/os/sha256.h"
#include "murvex/gallery/gallery_run.h"
#include "murvex/gallery/page_checks.h"
#include "support/packs.h"
#include "support/run.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::has;
using gallery_tests::murvex;
using gallery_tests::walk;
using vtest::TempDir;

TEST(GalleryProvenance, APacksArchiveIsNamedAndASharedPieceLinksToItsOtherPack) {
    if (!con::archives_supported) GTEST_SKIP() << "no archive library in this build";
    TempDir dir;
    const std::string one = "\x1b[1;36mthe same bytes\r\n";
    vtest::make_zip(dir.path() / "lumen.zip",
                    {{"ONE.ANS", one, 8}, {"TWO.ANS", "\x1b[32mtwo\r\n", 0}});
    fs::create_directory(dir.path() / "copies");
    dir.write("copies/DUP.ANS", one);
    dir.write("copies/OWN.ANS", "own\r\n");
    auto r = murvex(dir.path(), {"--gallery", "out", "lumen.zip", "copies"});
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const fs::path out = dir.path() / "out";
    const std::string pack = vtest::read_file(out / "lumen_zip/index.html");
    const std::string digest = con::sha256hex(vtest::read_file(dir.path() / "lumen.zip"));
    for (const std::string& line : {std::string("<dt>Format</dt><dd>ZIP</dd>"),
                                    std::string("<dt>Methods</dt><dd>deflated, stored</dd>"),
                                    "<dt>SHA-256</dt><dd>" + digest + "</dd>",
                                    std::string("<dt>Entries</dt><dd>1980-01-01 00:00</dd>")})
        EXPECT_TRUE(has(pack, line)) << line << "\n" << pack;
    EXPECT_TRUE(has(vtest::read_file(out / "lumen_zip/piece/two_ans.html"),
                    "<dt>Archived</dt><dd>1980-01-01 00:00</dd>"));
    // A directory has no archive to name.
    EXPECT_FALSE(has(vtest::read_file(out / "copies/index.html"), "SHA-256"));

    const std::string also = "<dt>Also in</dt><dd><a href=\"../../";
    EXPECT_TRUE(has(vtest::read_file(out / "copies/piece/dup_ans.html"),
                    also + "lumen_zip/piece/one_ans.html\">lumen</a></dd>"));
    EXPECT_FALSE(has(vtest::read_file(out / "copies/piece/own_ans.html"), "Also in"));
    // The pack made again knows the other pack made after it.
    r = murvex(dir.path(), {"--gallery", "out", "lumen.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(vtest::read_file(out / "lumen_zip/piece/one_ans.html"),
                    also + "copies/piece/dup_ans.html\">copies</a></dd>"));
    EXPECT_FALSE(has(vtest::read_file(out / "lumen_zip/piece/two_ans.html"), "Also in"));
    walk(out);
}

}  // namespace

#endif
