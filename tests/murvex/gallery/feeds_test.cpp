// What the gallery tells other tools and sites, as a user runs it: the Atom
// feed, the sitemap (only with the site's address) and the JSON indexes
// parse and name every piece, every page carries Open Graph and schema.org
// metadata whose image stands in the folder, and names full of markup,
// "]]>", control bytes and bytes that are no UTF-8 come through as text.
// Read by python3's own XML and JSON parsers, as another tool would.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "murvex/gallery/gallery_run.h"
#include "murvex/gallery/page_checks.h"
#include "murvex/sauce_record.h"
#include "support/packs.h"
#include "support/run.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::has;
using gallery_tests::murvex;
using gallery_tests::piece;
using gallery_tests::walk;
using vtest::TempDir;

// Checks the folder OUT as a feed reader, a search engine and a JSON client
// read it; SITE is the address given, "" for none. Fails with what is wrong.
constexpr const char* check = R"py(
import json, os, re, xml.etree.ElementTree as ET
def inside(rel, at=''):
    p = os.path.normpath(os.path.join(OUT, at, rel))
    assert p.startswith(OUT + '/') and os.path.isfile(p), (at, rel)
def tree(ending):
    return {os.path.relpath(os.path.join(r, f), OUT) for r, _, fs in os.walk(OUT)
            for f in fs if f.endswith(ending)}
pages = tree('.html')
pieces = {p for p in pages if '/piece/' in p}
assert len(pieces) >= 5, pieces

A = '{http://www.w3.org/2005/Atom}'
feed = ET.parse(os.path.join(OUT, 'feed.atom')).getroot()
assert feed.get('{http://www.w3.org/XML/1998/namespace}base') == (SITE or None)
uuid = r'urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}'
ids, fed, titles, days = [], set(), [], []
for e in feed.iter(A + 'entry'):
    ids.append(e.find(A + 'id').text)
    href = e.find(A + 'link').get('href')
    inside(href)
    days.append(e.find(A + 'updated').text)
    assert re.fullmatch(r'\d{4}-\d\d-\d\dT00:00:00Z', days[-1]), days[-1]
    titles.append(e.find(A + 'title').text)
    if '/piece/' in href: fed.add(href)
assert all(re.fullmatch(uuid, i) for i in ids) and len(set(ids)) == len(ids), ids
assert re.fullmatch(uuid, feed.find(A + 'id').text) or SITE
assert days == sorted(days, reverse=True), days
assert fed == pieces, fed ^ pieces
assert any('<b>&"]]>' in t for t in titles), titles

S = '{http://www.sitemaps.org/schemas/sitemap/0.9}'
if SITE:
    locs = [u.find(S + 'loc').text for u in ET.parse(os.path.join(OUT, 'sitemap.xml')).getroot()]
    assert all(l.startswith(SITE) for l in locs), locs
    mapped = {l[len(SITE):] or 'index.html' for l in locs}
    assert mapped == pages, mapped ^ pages
else:
    assert not os.path.exists(os.path.join(OUT, 'sitemap.xml'))

listed, authors = set(), set()
for p in json.load(open(os.path.join(OUT, 'index.json')))['packs']:
    inside(p['links']['page'])
    inside(p['links']['index'])
    at = os.path.dirname(p['links']['index'])
    pack = json.load(open(os.path.join(OUT, p['links']['index'])))
    assert pack['name'] == p['name'] and pack['pictures'] == p['pictures']
    for f in pack['files']:
        for v in f['links'].values():
            if v: inside(v, at)
        if f['links']['page']: listed.add(at + '/' + f['links']['page'])
        authors.add(f['author'])
assert listed == pieces, listed ^ pieces
assert 'Quillon & <Vesper>' in authors, authors

for page in pages:
    text = open(os.path.join(OUT, page), encoding='utf-8').read()
    at = os.path.dirname(page)
    feedlink = re.search(r'<link rel="alternate" type="application/atom\+xml" href="([^"]*)"', text)
    assert feedlink and os.path.normpath(os.path.join(at, feedlink.group(1))) == 'feed.atom', page
    for prop in ('og:title', 'og:type'):
        assert '<meta property="%s" content="' % prop in text, (page, prop)
    image = re.search(r'<meta property="og:image" content="([^"]*)"', text)
    if image:
        src = image.group(1)
        if SITE:
            assert src.startswith(SITE), src
            inside(src[len(SITE):])
        else:
            inside(src, at)
    assert ('<meta property="og:url" content="' + SITE in text) == bool(SITE), page
    for ld in re.findall(r'<script type="application/ld\+json">(.*?)</script>', text):
        assert json.loads(ld)['@context'] == 'https://schema.org', page
    if '/piece/' in page:
        assert image and '<script type="application/ld+json">' in text, page
print('checked')
)py";

// Runs the check on `out`; what it found wrong, or "".
std::string checked(const TempDir& dir, const std::string& out, const std::string& site) {
    try {
        vtest::python(dir.path(), "OUT, SITE = '" + out + "', '" + site + "'\n" + check);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// Three packs, one of them named with markup and control bytes, whose
// records hold hostile text; the gallery made with its address and without.
TEST(GalleryFeeds, FeedSitemapAndJsonParseAndNameEveryPiece) {
    TempDir dir;
    fs::create_directory(dir.path() / "night-95");
    dir.write("night-95/ONE.ANS", piece("\x1b[1;33mLANTERN\r\n", "<b>&\"]]>", "Quillon & <Vesper>",
                                        "F\x01ire]]>\xff\xef\xbf\xbe", "19950601"));
    dir.write("night-95/TWO.ANS", piece("two\r\n", "Two", "Moss", "Lumen", "19960101"));
    dir.write("night-95/PLAIN.ASC", "no record\r\n");
    // A name XML allows no character of: U+FFFE.
    dir.write("night-95/ODD\xef\xbf\xbe.ANS", "odd\r\n");
    vtest::make_zip(
        dir.path() / "lumen.zip",
        {{"THREE.ANS", piece("three\r\n", "Three", "Moss/Quillon", "Lumen", "19970303")},
         {"SETUP.EXE", "MZ"}});
    const std::string odd = "q&\"]]><i>\x01\xff";
    fs::create_directory(dir.path() / odd);
    dir.write(odd + "/FOUR.ANS", "\x1b[31mfour\r\n");
    dir.write(odd + "/FIVE.ANS", piece("five\r\n", "\x7f]]>", "\xc3", "", "20000229"));

    const std::string site = "https://example.org/art/";
    auto r = murvex(dir.path(), {"--gallery", "--site-url", "https://example.org/art", "out",
                                 "night-95", "lumen.zip", odd});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(checked(dir, "out", site), "");
    walk(dir.path() / "out");

    r = murvex(dir.path(), {"--gallery", "plain", "night-95", "lumen.zip", odd});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(checked(dir, "plain", ""), "");
    // Made again without the address: the sitemap goes with it.
    r = murvex(dir.path(), {"--gallery", "out", "lumen.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out/sitemap.xml"));
}

// A file of the user's where the feed would go stays; no page names a feed
// that is not there, and the run says why.
TEST(GalleryFeeds, AFileTheGalleryDidNotMakeIsNeverTheFeed) {
    TempDir dir;
    fs::create_directory(dir.path() / "p");
    dir.write("p/A.ANS", piece("a\r\n", "A", "Quillon", "", "19940101"));
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "p"}).exit_code, 0);
    // The feed's name unrecorded, as a gallery made before there was a feed.
    std::string record = vtest::read_file(dir.path() / "out/.murvex-gallery");
    const std::size_t at = record.find("file feed.atom ");
    ASSERT_NE(at, std::string::npos);
    record.erase(at, record.find('\n', at) + 1 - at);
    dir.write("out/.murvex-gallery", record);
    fs::remove(dir.path() / "out/feed.atom");
    dir.write("out/feed.atom", "mine");
    const auto r = murvex(dir.path(), {"--gallery", "out", "p"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.err, "out/feed.atom: not made by the gallery, not replaced")) << r.err;
    EXPECT_EQ(vtest::read_file(dir.path() / "out/feed.atom"), "mine");
    for (const std::string& page : walk(dir.path() / "out"))
        EXPECT_FALSE(has(vtest::read_file(dir.path() / "out" / page), "feed.atom")) << page;
}

}  // namespace

#endif
