// What the gallery draws and says of a pack, as a user runs it: nothing
// --export refuses to draw, a picture left out named as the pack names it,
// no character that would turn a name round on a page, in a message or in
// --info, and a pack's archive too large to copy said so on its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "murvex/gallery/gallery_run.h"
#include "support/format_writers.h"
#include "support/packs.h"
#include "support/run.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::murvex;
using vtest::TempDir;

// An XBin of 80 columns and `rows` rows in a font of 32 lines, packed: a
// few kilobytes that draw as a tall picture.
std::string tall_xbin(uint32_t rows) {
    vtest::XBinFile x;
    x.width = 80;
    x.height = rows;
    x.fontheight = 32;
    x.flags = 2 | 4;
    x.font = vtest::numbered_font(256, 32);
    for (uint32_t cells = 80 * rows; cells > 0;) {
        const uint32_t run = std::min<uint32_t>(cells, 64);
        x.data += vtest::xbin_run(3, static_cast<int>(run)) + "A\x1f";
        cells -= run;
    }
    return x.bytes();
}

TEST(GalleryLimits, APictureExportRefusesIsLeftOutAndNamed) {
    TempDir dir;
    fs::create_directory(dir.path() / "pack");
    // 5,556 rows of 32 lines, 720x177,792: just over the pixels --export draws.
    dir.write("pack/TALL.XB", tall_xbin(5556));
    dir.write("pack/SMALL.ANS", "small\r\n");
    const auto e = murvex(dir.path(), {"--export", "tall.png", "pack/TALL.XB"});
    EXPECT_EQ(e.exit_code, 2);
    EXPECT_NE(e.err.find("720x177,792 pixels, 128,010,240: at most 128,000,000"), std::string::npos)
        << e.err;
    const auto r = murvex(dir.path(), {"--gallery", "out", "pack"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "murvex: pack: TALL.XB: its PNG image would be 720x177,792 pixels, "
              "128,010,240: at most 128,000,000, as --export draws (left out)\n");
    const std::string page = vtest::read_file(dir.path() / "out/pack/index.html");
    EXPECT_NE(page.find(">SMALL.ANS<"), std::string::npos);
    EXPECT_EQ(page.find("TALL"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "out/pack/full/tall_xb.png"));
}

// A picture that cannot be read is named by the pack's own name for it, not
// its DOS alias; every name from a pack, on a page, in a message and in
// --info, has its bidirectional format characters written out.
TEST(GalleryLimits, NamesAreThePacksOwnAndNeverTurnedRound) {
    TempDir dir;
    const std::string rlo = "\xe2\x80\xae";  // U+202E, right-to-left override
    const std::string pack = "p" + rlo + "q";
    fs::create_directory(dir.path() / pack);
    // An ADF cut short in its header: no picture.
    dir.write(pack + "/SHORTHEADER.ADF", std::string("\x01\x00\x01", 3));
    dir.write(pack + "/x" + rlo + "fda.ADF", std::string("\x01\x00\x01", 3));
    dir.write(pack + "/" + rlo + "sna.ANS", "shown\r\n");
    const auto r = murvex(dir.path(), {"--gallery", "out", pack});
    EXPECT_EQ(r.exit_code, 1);
    const std::string shown = "p\\xe2\\x80\\xaeq";
    EXPECT_NE(r.err.find("murvex: " + shown + ": SHORTHEADER.ADF: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("~"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("murvex: " + shown + ": x\\xe2\\x80\\xaefda.ADF: "), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find(rlo), std::string::npos) << r.err;
    bool pages = false;
    for (const auto& e : fs::recursive_directory_iterator(dir.path() / "out")) {
        if (e.path().extension() != ".html") continue;
        pages = true;
        const std::string page = vtest::read_file(e.path());
        EXPECT_EQ(page.find(rlo), std::string::npos) << e.path();
    }
    EXPECT_TRUE(pages);
    // The pack's name as the command line gave it, as messages write it.
    EXPECT_NE(vtest::read_file(dir.path() / "out/index.html").find(">" + shown + "<"),
              std::string::npos);
    const auto info = murvex(dir.path(), {"--info", pack + "/" + rlo + "sna.ANS"});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_EQ(info.out.find(rlo), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(shown + "/\\xe2\\x80\\xaesna.ANS\n"), std::string::npos) << info.out;
}

// An archive larger than the gallery copies has no download link, and its
// page says why; its pictures are shown all the same.
TEST(GalleryLimits, APackArchiveTooLargeToCopySaysWhy) {
    NEED_ARCHIVES();
    TempDir dir;
    // A picture, then 81 MiB of bytes that do not shrink, stored.
    vtest::python(dir.path(), R"(
import os, zipfile
with zipfile.ZipFile('big.zip', 'w') as z:
    z.writestr('A.ANS', 'shown\r\n')
    with z.open('NOISE.BIN', 'w', force_zip64=True) as f:
        for _ in range(81):
            f.write(os.urandom(1 << 20))
)");
    ASSERT_GT(fs::file_size(dir.path() / "big.zip"), 80u << 20);
    const auto r = murvex(dir.path(), {"--gallery", "out", "big.zip"});
    const std::string page = vtest::read_file(dir.path() / "out/big_zip/index.html");
    EXPECT_NE(page.find(">A.ANS<"), std::string::npos) << r.err;
    EXPECT_NE(page.find("<p>No download: the archive has "), std::string::npos) << page;
    EXPECT_NE(page.find(" bytes, more than the 80 MiB the gallery copies.</p>"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("download=\"big.zip"), std::string::npos);
    EXPECT_NE(r.err.find("murvex: big.zip: no download: the archive has "), std::string::npos)
        << r.err;
    for (const auto& e : fs::directory_iterator(dir.path() / "out/big_zip"))
        EXPECT_NE(e.path().extension(), ".zip") << e.path();
}

}  // namespace

#endif
