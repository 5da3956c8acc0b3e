// The gallery's search: its JSON index names every piece of every pack the
// folder holds, with nothing in it that reads as markup or breaks the JSON,
// and the front page's script finds a piece by a word of its text and by
// its artist in a real browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "murvex/gallery/gallery_run.h"
#include "murvex/gallery/page_checks.h"
#include "murvex/gallery/searchindex.h"
#include "murvex/sauce_record.h"
#include "support/browser.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using gallery_tests::has;
using gallery_tests::murvex;
using vtest::TempDir;

TEST(GallerySearch, JsonStringsHoldNoMarkupNoControlAndNoBrokenText) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Quillon", "\"Quillon\""},
        {"\"\\", "\"\\u0022\\u005c\""},
        {"</script><!--&", "\"\\u003c/script\\u003e\\u003c!--\\u0026\""},
        {"a\nb\x01\x7f", "\"a\\u000ab\\u0001\\u007f\""},
        {"caf\xc3\xa9 \xe2\x80\xa8", "\"caf\\u00e9 \\u2028\""},  // U+2028 ends a line in old JS
        {"\xf0\x9f\x98\x80", "\"\\ud83d\\ude00\""},              // beyond the BMP: a pair
        {"\xff\xc3", "\"\\ufffd\\ufffd\""},                      // no UTF-8
        {"\xc0\xbc", "\"\\ufffd\\ufffd\""},                      // '<' overlong
    };
    for (const auto& c : cases) EXPECT_EQ(murvex::jsonstring(c.in), c.out) << c.in;
}

TEST(GallerySearch, TheSiteIndexJoinsThePacksPieces) {
    murvex::GalleryPack pack;
    pack.name = "p.zip";
    pack.dir = "p_zip";
    murvex::GalleryPicture a, other;
    a.name = "A.ANS";
    a.file = "a_ans";
    a.text = "\xe2\x96\x88 hello hello world\n";
    a.day = "19960101";
    other.kind = murvex::PieceKind::other;
    const std::string one = murvex::packindex(pack, {a, other});
    EXPECT_EQ(one,
              "[\n{\"page\":\"p_zip/piece/a_ans.html\",\"image\":\"p_zip/thumbs/a_ans.png\","
              "\"pack\":\"p\",\"name\":\"A.ANS\",\"title\":\"\",\"author\":\"\",\"group\":\"\","
              "\"year\":\"1996\",\"words\":\"hello world\"}\n]\n");
    const std::string none = murvex::packindex(pack, {other});
    EXPECT_EQ(none, "[\n]\n");
    const std::string site = murvex::siteindex({one, none, one});
    EXPECT_EQ(site,
              "[" + one.substr(1, one.size() - 4) + "," + one.substr(1, one.size() - 4) + "\n]\n");
    EXPECT_EQ(murvex::siteindex({}), "[\n]\n");
}

#ifdef VORK_HAVE_FONT

std::string piece(const std::string& picture, const std::string& title, const std::string& author) {
    vtest::SauceRecord r;
    r.picture = picture;
    r.title = title;
    r.author = author;
    return r.bytes();
}

// Two packs in two runs; the front page's search box in headless Chromium,
// typed into: a word of a piece's text, an artist's name in another case,
// two words together, a word no piece has.
TEST(GallerySearch, TheFrontPageFindsAPieceByAWordOfItsTextAndByItsArtist) {
    ASSERT_TRUE(vtest::have_command("chromium"))
        << "chromium is missing: scripts/setup.sh installs it";
    TempDir dir;
    fs::create_directory(dir.path() / "docks");
    dir.write("docks/NIGHT.ANS", piece("\x1b[1;34m\xdb\xdb night falls on the HARBOUR \xdb\xdb\r\n",
                                       "Night", "Vesper"));
    dir.write("docks/PLAIN.ASC", "no record, only words: lighthouse\r\n");
    vtest::make_zip(dir.path() / "hill.zip",
                    {{"HILL.ANS", piece("\x1b[33mLANTERN HILL\r\n", "Hill", "Quillon & Vesper")},
                     {"TOOL.COM", "MZ"}});
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "docks"}).exit_code, 0);
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "hill.zip"}).exit_code, 0);
    EXPECT_TRUE(has(vtest::read_file(dir.path() / "out/index.html"),
                    "<script src=\"search.js\" defer></script>"));

    dir.write(
        "check.html",
        "<!DOCTYPE html><iframe id=f src='out/index.html' style='width:1280px;height:800px'>"
        "</iframe><pre id=r>waiting</pre><script>"
        "const asks=['harbour','VESPER','lantern vesper','lighthouse','nowhere'];"
        "let out='',at=0;const f=document.getElementById('f');"
        "function hits(d){return [...d.querySelectorAll('#hits li a')]"
        ".map(a=>a.getAttribute('href')).join(' ');}"
        "function next(){const d=f.contentDocument,box=d.getElementById('find');"
        "if(at>=asks.length){"
        "const x=new XMLHttpRequest();x.open('GET','out/search.json',false);x.send();"
        "out+='index '+JSON.parse(x.responseText).map(p=>p.page).sort().join(' ')+'\\n';"
        "document.getElementById('r').textContent=out+'done';return;}"
        "box.value=asks[at];box.dispatchEvent(new Event('input'));"
        "out+=asks[at]+': '+hits(d)+'\\n';++at;setTimeout(next,100);}"
        "f.onload=function(){const d=f.contentDocument;"
        "(function wait(){const s=d.getElementById('search');"
        "if(s&&!s.hidden&&d.getElementById('find')){"
        "const x=d.getElementById('find');x.value='harbour';x.dispatchEvent(new Event('input'));"
        "if(d.querySelectorAll('#hits li').length)return next();}"
        "setTimeout(wait,100);})();};</script>");
    ASSERT_EQ(vtest::dump_dom(dir.path(), 60000, 180), 0);
    const std::string dom = vtest::read_file(dir.path() / "dom.html");
    ASSERT_TRUE(has(dom, "done")) << dom;
    const std::string night = "docks/piece/night_ans.html", plain = "docks/piece/plain_asc.html",
                      hill = "hill_zip/piece/hill_ans.html";
    for (const std::string& line :
         {"harbour: " + night + "\n", "VESPER: " + night + " " + hill + "\n",
          "lantern vesper: " + hill + "\n", "lighthouse: " + plain + "\n",
          std::string("nowhere: \n"),
          // Every piece shown, of both runs' packs; no program.
          "index " + night + " " + plain + " " + hill + "\n"})
        EXPECT_TRUE(has(dom, line)) << line << "\n" << dom;
}

// A file of the user's where the script would go (a gallery made before
// there was search, the name unrecorded) is left as it was: the front page
// then has no search, and the run says why.
TEST(GallerySearch, AFileTheGalleryDidNotMakeIsNeverTheScript) {
    TempDir dir;
    fs::create_directory(dir.path() / "p");
    dir.write("p/A.ANS", "a\r\n");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "p"}).exit_code, 0);
    std::string record = vtest::read_file(dir.path() / "out/.murvex-gallery");
    const std::size_t at = record.find("file search.js ");
    ASSERT_NE(at, std::string::npos);
    record.erase(at, record.find('\n', at) + 1 - at);
    dir.write("out/.murvex-gallery", record);
    fs::remove(dir.path() / "out/search.js");
    dir.write("out/search.js", "mine");
    const auto r = murvex(dir.path(), {"--gallery", "out", "p"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.err, "out/search.js: not made by the gallery, not replaced; no search"))
        << r.err;
    EXPECT_EQ(vtest::read_file(dir.path() / "out/search.js"), "mine");
    EXPECT_FALSE(has(vtest::read_file(dir.path() / "out/index.html"), "search.js"));
}

#endif

}  // namespace
