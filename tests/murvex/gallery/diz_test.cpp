// A pack with no records is credited as its FILE_ID.DIZ plainly states,
// and only so: a labelled artist or group, taken short and as written,
// never a name guessed from the words around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "murvex/gallery/dizcredits.h"
#include "murvex/gallery/gallery_run.h"
#include "murvex/gallery/page_checks.h"
#include "murvex/sauce_record.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using gallery_tests::has;

TEST(DizCredits, OnlyALabelledNameIsTaken) {
    const struct {
        std::string text, author, group;
    } cases[] = {
        {"LUMEN ARTPACK\nGroup: Lumen\nArtist: Quillon\n", "Quillon", "Lumen"},
        {"  \xe2\x95\x91 art by Vesper   \xe2\x95\x91\n", "Vesper", ""},  // in a frame
        {"GROUP:  \nCREW: Fire & Ice.\n", "", "Fire & Ice"},              // an empty one, then one
        {"Drawn by: Moss      released 1996\n", "Moss", ""},              // a wide gap ends it
        {"greets to Quillon and the Lumen group\nwe are the best artists: ever\n", "", ""},
        {"Artist: ---\n", "", ""},  // no name in it
        {"Artist: a name far longer than any record holds\n", "", ""},
        {"Artist: Quillon\nArtist: Moss\n", "Quillon", ""},  // the first stated
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const murvex::DizCredits d = murvex::dizcredits(c.text);
        EXPECT_EQ(d.author, c.author) << c.text;
        EXPECT_EQ(d.group, c.group) << c.text;
    }
}

#ifdef VORK_HAVE_FONT

// The gallery credits each piece of a pack without records to the DIZ's
// artist and group, lists them on those pages and says where the credit
// came from; a pack with a record is credited by its records alone.
TEST(DizCredits, APackWithoutRecordsIsCreditedByItsDiz) {
    vtest::TempDir dir;
    fs::create_directory(dir.path() / "plain");
    dir.write("plain/FILE_ID.DIZ", "\x1b[1m LUMEN 97\r\n Group: Lumen\r\n Art by Quillon\r\n");
    dir.write("plain/ONE.ANS", "\x1b[31mone\r\n");
    fs::create_directory(dir.path() / "recorded");
    dir.write("recorded/FILE_ID.DIZ", " Group: Nobody\r\n");
    vtest::SauceRecord r;
    r.picture = "two\r\n";
    r.author = "Moss";
    r.group = "Fire";
    dir.write("recorded/TWO.ANS", r.bytes());
    const auto run = gallery_tests::murvex(dir.path(), {"--gallery", "out", "plain", "recorded"});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const fs::path out = dir.path() / "out";
    const std::string one = vtest::read_file(out / "plain/piece/one_ans.html");
    EXPECT_TRUE(has(one, "<dt>Credited by</dt><dd>the pack&#39;s FILE_ID.DIZ</dd>")) << one;
    EXPECT_TRUE(has(one, "<a href=\"../../artist-quillon.html\">Quillon</a>")) << one;
    for (const char* page : {"artist-quillon.html", "group-lumen.html"})
        EXPECT_TRUE(has(vtest::read_file(out / page), "plain/piece/one_ans.html")) << page;
    EXPECT_FALSE(fs::exists(out / "group-nobody.html"));
    EXPECT_FALSE(has(vtest::read_file(out / "recorded/piece/two_ans.html"), "Credited by"));
    // The front page's pack credits the DIZ's group.
    EXPECT_TRUE(has(vtest::read_file(out / "index.html"), "<dt>Group</dt><dd>Lumen</dd>"));
    gallery_tests::walk(out);
}

#endif

}  // namespace
