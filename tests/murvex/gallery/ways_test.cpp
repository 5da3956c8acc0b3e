// The gallery's ways in beside its packs, as a user runs it: a page for each
// artist, group and year the records name, listing the pieces of every pack
// the folder holds whichever run made it, names matched however they are
// written and shown as written; a piece's text on its page, its words in its
// description; downloads under the pack's own names. Every page's links
// resolve inside the folder and no name from a pack is markup or a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "murvex/gallery/gallery_run.h"
#include "murvex/gallery/page_checks.h"
#include "murvex/sauce_record.h"
#include "support/packs.h"
#include "support/run.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::has;
using gallery_tests::links;
using gallery_tests::murvex;
using gallery_tests::piece;
using gallery_tests::strangemarkup;
using gallery_tests::walk;
using vtest::TempDir;

// The pieces a page links to, each once, in its order: "PACK/piece/NAME".
std::vector<std::string> listed(const std::string& page) {
    std::vector<std::string> out;
    for (const std::string& l : links(page)) {
        const std::size_t at = l.find("/piece/");
        if (at == std::string::npos || !l.ends_with(".html")) continue;
        const std::string p = l.substr(0, l.size() - 5);
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

// The text of the page's <pre>, its references read back.
std::string pretext(const std::string& page) {
    const std::size_t from = page.find("<pre>\n"), to = page.find("</pre>");
    if (from == std::string::npos || to == std::string::npos) return {};
    std::string t = page.substr(from + 6, to - from - 6);
    for (const auto& [ref, c] :
         {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
          std::pair{"&#39;", "'"}, std::pair{"&amp;", "&"}})
        for (std::size_t at; (at = t.find(ref)) != std::string::npos;)
            t.replace(at, std::string(ref).size(), c);
    return t;
}

// Three packs over two runs: artists named alone and together, written in
// other cases and with "&", "/" and ","; groups written two ways; years.
struct Scene {
    TempDir dir;
    Scene() {
        fs::create_directory(dir.path() / "fire-95");
        dir.write("fire-95/ONE.ANS",
                  piece("\x1b[1;33mLANTERN HILL BBS\r\n\x1b[0;31m\x03 call <now> & \x82t\xe9\r\n",
                        "Lantern Hill", "Quillon & Vesper", "Fire & Ice", "19950601"));
        dir.write("fire-95/TWO.ANS",
                  piece("\x1b[34mnight\r\n", "Night", "vesper", "FIRE AND ICE", "19950701"));
        dir.write("fire-95/README.NFO", "Fire & Ice, 1995\r\n");
        vtest::make_zip(
            dir.path() / "lumen-96.zip",
            {{"THREE.ANS", piece("three\r\n", "Three", "Quillon/Moss", "Lumen", "19960101")},
             {"FOUR.ANS", piece("four\r\n", "Four", "Moss, Quillon", "", "19961231")},
             {"SETUP.EXE", "MZ a program"}});
        fs::create_directory(dir.path() / "late");
        late("19970101");
    }
    void late(const std::string& date) const {
        dir.write("late/FIVE.ANS", piece("five\r\n", "Five", "QUILLON", "Lumen", date));
    }
    fs::path out() const { return dir.path() / "out"; }
    std::string page(const std::string& rel) const { return vtest::read_file(out() / rel); }
};

TEST(GalleryWays, ArtistGroupAndYearPagesListTheirPiecesFromEveryRun) {
    Scene s;
    auto r = murvex(s.dir.path(), {"--gallery", "out", "fire-95", "lumen-96.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // A pack of a later run joins the pages of the packs made before.
    r = murvex(s.dir.path(), {"--gallery", "out", "late"});
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const std::string one = "fire-95/piece/one_ans", two = "fire-95/piece/two_ans",
                      three = "lumen-96_zip/piece/three_ans", four = "lumen-96_zip/piece/four_ans",
                      five = "late/piece/five_ans";
    const struct {
        std::string page, shown;
        std::vector<std::string> pieces;  // by date
    } ways[] = {
        {"artist-quillon.html", "Quillon", {one, three, four, five}},
        {"artist-vesper.html", "Vesper", {one, two}},  // a tie: the first written
        {"artist-moss.html", "Moss", {three, four}},
        {"group-fireandice.html", "Fire &amp; Ice", {one, two}},
        {"group-lumen.html", "Lumen", {three, five}},
        {"year-1995.html", "1995", {one, two}},
        {"year-1996.html", "1996", {three, four}},
        {"year-1997.html", "1997", {five}},
    };
    const std::string index = s.page("index.html");
    for (const auto& w : ways) {
        const std::string page = s.page(w.page);
        EXPECT_EQ(listed(page), w.pieces) << w.page;
        // Each piece's page and its pack's, whichever run wrote them, link back.
        for (const std::string& p : w.pieces) {
            EXPECT_TRUE(has(s.page(p + ".html"), "<a href=\"../../" + w.page + "\">"))
                << p << " " << w.page;
            const std::string pack = p.substr(0, p.find('/'));
            EXPECT_TRUE(has(s.page(pack + "/index.html"), "<a href=\"../" + w.page + "\">"))
                << pack << " " << w.page;
        }
        EXPECT_TRUE(has(page, "<h1>" + w.shown + "</h1>")) << page;
        EXPECT_TRUE(has(index, "<a href=\"" + w.page + "\">" + w.shown + "</a> " +
                                   std::to_string(w.pieces.size())))
            << w.page << "\n"
            << index;
    }
    // Each piece with its thumbnail and its pack.
    const std::string quillon = s.page("artist-quillon.html");
    for (const std::string l :
         {"lumen-96_zip/thumbs/three_ans.png", "lumen-96_zip/index.html", "fire-95/index.html"})
        EXPECT_TRUE(has(quillon, "\"" + l + "\"")) << l;
    // Nothing else: no page for the NFO's words, one a name.
    std::size_t wayfiles = 0;
    for (const auto& e : fs::directory_iterator(s.out())) wayfiles += e.is_regular_file();
    // And the front page, the record, the search index and its script, the
    // feed and the JSON index.
    EXPECT_EQ(wayfiles, std::size(ways) + 6);
    walk(s.out());

    // A piece dated again: its old year's page goes, its new one comes.
    s.late("19980202");
    r = murvex(s.dir.path(), {"--gallery", "out", "late"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(s.out() / "year-1997.html"));
    EXPECT_EQ(listed(s.page("year-1998.html")), std::vector<std::string>{five});
    EXPECT_FALSE(has(s.page("index.html"), "year-1997"));
    EXPECT_EQ(listed(s.page("artist-quillon.html")),
              (std::vector<std::string>{one, three, four, five}));
    walk(s.out());
}

TEST(GalleryWays, APiecesTextIsOnItsPageAndItsWordsDescribeIt) {
    Scene s;
    ASSERT_EQ(murvex(s.dir.path(), {"--gallery", "out", "fire-95"}).exit_code, 0);
    const std::string page = s.page("fire-95/piece/one_ans.html");
    // The characters as DOS showed them: a heart for 3, e acute for 0x82.
    const std::string text = pretext(page);
    EXPECT_TRUE(has(text, "LANTERN HILL BBS\n\xe2\x99\xa5 call <now> & \xc3\xa9t\xce\x98\n"))
        << text;
    EXPECT_TRUE(has(page, "<details><summary>Text</summary><pre>")) << page;
    EXPECT_EQ(strangemarkup(page), "");  // "<now>" is text
    const std::string described =
        "Lantern Hill by Quillon &amp; Vesper of Fire &amp; Ice: LANTERN HILL BBS call &lt;now&gt;";
    EXPECT_TRUE(has(page, "<meta name=\"description\" content=\"" + described)) << page;
    EXPECT_TRUE(has(page, "alt=\"" + described)) << page;
    // A piece with no record: its words alone.
    EXPECT_TRUE(has(s.page("fire-95/piece/readme_nfo.html"), "alt=\"Fire &amp; Ice, 1995\""));

    // A record naming code page 866: its text in Cyrillic, as its font draws it.
    fs::create_directory(s.dir.path() / "ru");
    vtest::SauceRecord ru;
    ru.picture = "\x8f\xe0\xa8\xa2\xa5\xe2 \xdb\r\n";
    ru.font = "IBM VGA 866";
    s.dir.write("ru/R.ANS", ru.bytes());
    ASSERT_EQ(murvex(s.dir.path(), {"--gallery", "out", "ru"}).exit_code, 0);
    const std::string r = s.page("ru/piece/r_ans.html");
    EXPECT_EQ(pretext(r), "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x96\x88\n");
    EXPECT_TRUE(has(r, "of Vorkadelic: \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\"")) << r;
}

TEST(GalleryWays, DownloadsCarryThePacksOwnNames) {
    Scene s;
    ASSERT_EQ(murvex(s.dir.path(), {"--gallery", "out", "lumen-96.zip"}).exit_code, 0);
    const std::string pack = s.page("lumen-96_zip/index.html");
    for (const std::string l :
         {"<a href=\"lumen-96_zip.zip\" download=\"lumen-96.zip\">",
          "<a href=\"files/three_ans.ans\" download=\"THREE.ANS\">",
          // A file that is no picture, listed.
          "<a href=\"files/setup_exe.bin\" download=\"SETUP.EXE\">SETUP.EXE</a>"})
        EXPECT_TRUE(has(pack, l)) << l << "\n" << pack;
    EXPECT_TRUE(has(s.page("lumen-96_zip/piece/four_ans.html"),
                    "<a href=\"../files/four_ans.ans\" download=\"FOUR.ANS\">"));
}

// The pages by artist, group and year a piece's page links to, by the
// name the link shows.
std::map<std::string, std::string> waylinks(const std::string& page) {
    std::map<std::string, std::string> out;
    for (std::size_t at = page.find("<a href=\"../../"); at != std::string::npos;
         at = page.find("<a href=\"../../", at + 1)) {
        const std::size_t from = at + 15, end = page.find('"', from);
        const std::string target = page.substr(from, end - from);
        if (target == "index.html") continue;
        const std::size_t text = end + 2;
        out[page.substr(text, page.find("</a>", text) - text)] = target;
    }
    return out;
}

// Names from a record are text on every page and never a path: an author
// "<script>/.." is two artists with safe pages, a group "../x" one, two
// groups whose names make one safe name get a page each, and a file the
// gallery did not make where a page would go is left as it was, the run
// saying so and the piece's page not linking there.
TEST(GalleryWays, HostileNamesMakeSafePagesKeptApart) {
    TempDir dir;
    fs::create_directory(dir.path() / "p");
    dir.write("p/A.ANS", piece("a\r\n", "\"><i>", "<script>/..", "../x", "19940101"));
    dir.write("p/B.ANS", piece("b\r\n", "b", "Ok", "a.b", "19940101"));
    dir.write("p/C.ANS", piece("c\r\n", "c", "Ok", "A_B", "19940101"));
    fs::create_directory(dir.path() / "out");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "p"}).exit_code, 0);
    // A user's file at the name a new artist's page would take.
    dir.write("out/artist-new.html", "mine");
    fs::create_directory(dir.path() / "q");
    dir.write("q/D.ANS", piece("d\r\n", "d", "NEW", "", ""));
    const auto r = murvex(dir.path(), {"--gallery", "out", "q"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.err, "out/artist-new.html: not made by the gallery, not replaced; no page"))
        << r.err;

    const fs::path out = dir.path() / "out";
    EXPECT_EQ(vtest::read_file(out / "artist-new.html"), "mine");
    EXPECT_TRUE(waylinks(vtest::read_file(out / "q/piece/d_ans.html")).empty());
    const struct {
        std::string piece, shown, prefix;
    } pages[] = {
        {"p/piece/a_ans", "&lt;script&gt;", "artist-"},
        {"p/piece/a_ans", "..", "artist-"},
        {"p/piece/a_ans", "../x", "group-"},
        {"p/piece/b_ans", "a.b", "group-"},
        {"p/piece/c_ans", "A_B", "group-"},
    };
    std::set<std::string> targets;
    for (const auto& p : pages) {
        const auto links = waylinks(vtest::read_file(out / (p.piece + ".html")));
        ASSERT_TRUE(links.count(p.shown)) << p.piece << " " << p.shown;
        const std::string target = links.at(p.shown);
        EXPECT_TRUE(target.starts_with(p.prefix) && target.find('/') == std::string::npos)
            << target;
        targets.insert(target);
        const std::string page = vtest::read_file(out / target);
        EXPECT_TRUE(has(page, "<h1>" + p.shown + "</h1>")) << target << "\n" << page;
        EXPECT_EQ(listed(page), std::vector<std::string>{p.piece}) << target;
    }
    EXPECT_EQ(targets.size(), std::size(pages));  // "a.b" and "A_B" kept apart
    for (const std::string& p : walk(out)) {
        if (p == "artist-new.html") continue;
        EXPECT_EQ(strangemarkup(vtest::read_file(out / p)), "") << p;
    }
    // Nothing written outside the folder.
    EXPECT_FALSE(fs::exists(dir.path() / "x.html"));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().extension() == ".html") << e.path();
}

}  // namespace

#endif
