// The gallery as a scene archive, as a user runs it: a pack's pictures drawn
// as their SAUCE records say, under their own names, a page for each piece
// with its record and the ways on, images shown as themselves, other files
// listed, the pack's archive for download, and a front page listing every
// pack the folder holds, whichever run made it; every page's text escaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/monitor/font.h"
#include "murvex/gallery/gallery_run.h"
#include "murvex/gallery/page_checks.h"
#include "murvex/sauce_record.h"
#include "support/browser.h"
#include "support/format_writers.h"
#include "support/packs.h"
#include "support/png_read.h"
#include "support/run.h"
#include "support/tree.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::has;
using gallery_tests::links;
using gallery_tests::murvex;
using gallery_tests::strangemarkup;
using gallery_tests::walk;
using vtest::TempDir;

// The value of the attribute `attr` of the first link whose tag holds `mark`.
std::string linkwith(const std::string& page, const std::string& mark) {
    const std::size_t at = page.find(mark);
    if (at == std::string::npos) return {};
    const std::size_t start = page.rfind("<a href=\"", at);
    if (start == std::string::npos) return {};
    const std::size_t from = start + 9;
    return page.substr(from, page.find('"', from) - from);
}

// A pack of the scene's kinds of file: a 160-column iCE picture under a long
// name, a PNG made by --export, the pack's FILE_ID.DIZ and a program.
struct ScenePack {
    TempDir dir;
    std::string zip;
    ScenePack() {
        vtest::SauceRecord wide;
        // A row of 160 blinking cells: one row at 160 columns, two at 80;
        // iCE shows them on a bright background instead.
        wide.picture = "\x1b[5;44;33m" + std::string(160, '#') + "\x1b[0m\r\nend\r\n";
        wide.type(1, 1, {160, 2, 0, 0});
        wide.flags = 1;
        wide.title = "Wide";
        wide.group = "Arcadia";
        wide.date = "20180704";
        wide.comments = {"drawn for a wide screen"};
        dir.write("wide.ans", wide.bytes());
        dir.write("small.vrk", "\x1b[1;32msmall\r\n");
        EXPECT_EQ(murvex(dir.path(), {"--export", "logo.png", "small.vrk"}).exit_code, 0);
        vtest::make_zip(dir.path() / "scene-2018.zip",
                        {{"Wide Piece.ans", wide.bytes()},
                         {"logo.png", vtest::read_file(dir.path() / "logo.png")},
                         {"FILE_ID.DIZ", "\x1b[1;36mSCENE 2018\r\n"},
                         {"TOOL.COM", "MZ\x90 a program"}});
        zip = vtest::read_file(dir.path() / "scene-2018.zip");
    }
    fs::path operator/(const std::string& rel) const { return dir.path() / rel; }
};

uint32_t pngwidth(const fs::path& png) {
    return static_cast<uint32_t>(vtest::read_png(vtest::read_file(png)).frame.width);
}

TEST(GalleryPages, APackShownAsItsRecordsSayUnderItsOwnNames) {
    ScenePack s;
    const auto r = murvex(s.dir.path(), {"--gallery", "out", "scene-2018.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const fs::path pack = s / "out/scene-2018_zip";

    // Drawn as --export --sauce draws it: 160 columns of 9 dots, iCE.
    ASSERT_EQ(murvex(s.dir.path(), {"--export", "wide.png", "--sauce", "wide.ans"}).exit_code, 0);
    EXPECT_EQ(vtest::read_file(pack / "full/wide_piece_ans.png"), vtest::read_file(s / "wide.png"));
    // 160 cells of 8 dots: the record leaves the spacing unsaid.
    EXPECT_EQ(pngwidth(pack / "full/wide_piece_ans.png"), 1280u);
    EXPECT_EQ(pngwidth(pack / "thumbs/wide_piece_ans.png"), 640u);

    const std::string page = vtest::read_file(pack / "index.html");
    // Each under its own name; the alias only beside it on its own page.
    EXPECT_TRUE(has(page, "<p class=\"name\">Wide Piece.ans</p>")) << page;
    EXPECT_FALSE(has(page, "~1"));
    // The PNG shown as itself, never drawn as text.
    EXPECT_TRUE(has(page, "<img src=\"files/logo_png.png\""));
    EXPECT_FALSE(fs::exists(pack / "full/logo_png.png"));
    // The program listed for download with its size, no page of its own.
    EXPECT_TRUE(has(
        page, "<a href=\"files/tool_com.bin\" download=\"TOOL.COM\">TOOL.COM</a></td><td>13 bytes"))
        << page;
    EXPECT_FALSE(fs::exists(pack / "piece/tool_com.html"));
    // The archive itself, for download.
    EXPECT_EQ(vtest::read_file(pack / "scene-2018_zip.zip"), s.zip);
    EXPECT_TRUE(
        has(page, "<a href=\"scene-2018_zip.zip\" download=\"scene-2018.zip\">scene-2018.zip</a>"));

    const std::string wide = vtest::read_file(pack / "piece/wide_piece_ans.html");
    for (const std::string field :
         {"<img src=\"../full/wide_piece_ans.png\"", "Wide Piece.ans (WIDEPI~1.ANS)",
          "<dt>Width</dt><dd>160 columns</dd>", "<dt>Height</dt><dd>",
          "<dt>Font</dt><dd>IBM VGA, 8x16, 8-dot cells, iCE colours</dd>",
          "<dt>Comment</dt><dd>drawn for a wide screen</dd>", "<dt>Group</dt><dd>Arcadia</dd>",
          "<dt>iCE</dt><dd>yes, bright backgrounds</dd>", "href=\"../files/wide_piece_ans.ans\"",
          "href=\"../index.html\"", "href=\"../../index.html\""})
        EXPECT_TRUE(has(wide, field)) << field << "\n" << wide;

    // Previous and next lead through every piece shown, there and back.
    std::vector<std::string> order;
    for (std::string at = linkwith(page, "<img"); !at.empty() && order.size() < 10;) {
        order.push_back(at);
        const std::string next = linkwith(vtest::read_file(pack / at), "rel=\"next\"");
        if (next.empty()) break;
        EXPECT_EQ(linkwith(vtest::read_file(pack / "piece" / next), "rel=\"prev\""), "../" + at);
        at = next.substr(3);
    }
    EXPECT_EQ(order.size(), 3u);

    // Without the records: the plain 80-column look, made again over the
    // pictures drawn the other way.
    ASSERT_EQ(murvex(s.dir.path(), {"--gallery", "--no-sauce", "out", "scene-2018.zip"}).exit_code,
              0);
    EXPECT_EQ(pngwidth(pack / "full/wide_piece_ans.png"), 720u);
}

// An XBin with its own palette and 512-character font: the gallery draws it
// as --export does, in its palette and both halves of its font, and its
// page names the format.
TEST(GalleryPages, AnXBinIsDrawnInItsOwnPaletteAndFont) {
    TempDir dir;
    fs::create_directory(dir.path() / "pack");
    const vtest::XBinFile x = vtest::two_font_xbin();
    dir.write("pack/FONT.XB", x.bytes());
    const auto r = murvex(dir.path(), {"--gallery", "--mask", "*.XB", "out", "pack"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(murvex(dir.path(), {"--export", "font.png", "pack/FONT.XB"}).exit_code, 0);
    const std::string full = vtest::read_file(dir.path() / "out/pack/full/font_xb.png");
    EXPECT_EQ(full, vtest::read_file(dir.path() / "font.png"));
    const vtest::PngImage png = vtest::read_png(full);
    const std::vector<uint32_t> rgb = vtest::rgb_pixels(png);
    ASSERT_EQ(rgb.size(), 18u * 4);
    // Line 0 of 'A': blank in the font's first half, full in its second.
    EXPECT_NE(rgb[0], rgb[9]);
    EXPECT_TRUE(has(vtest::read_file(dir.path() / "out/pack/piece/font_xb.html"), "XBin"));
}

// A record naming an Amiga font: the gallery draws the piece in it, as
// --export --sauce does, and its page names that font, not the VGA's.
TEST(GalleryPages, AnAmigaFontIsDrawnAndNamedAsTheRecordSays) {
    if (con::glyph_table(con::TextFont::vga, con::FontFace::topaz2plus).height == 0)
        GTEST_SKIP() << "this build has no Amiga fonts (libansilove-dev is missing)";
    TempDir dir;
    fs::create_directory(dir.path() / "pack");
    vtest::SauceRecord record;
    record.picture = "\x1b[0;1;33mAmiga \xE4\xF6\xFC\r\n";
    record.tinfo[1] = 1;
    record.font = "Amiga Topaz 2+";
    dir.write("pack/TOPAZ.ANS", record.bytes());
    const auto r = murvex(dir.path(), {"--gallery", "out", "pack"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(murvex(dir.path(), {"--export", "topaz.png", "--sauce", "pack/TOPAZ.ANS"}).exit_code,
              0);
    EXPECT_EQ(vtest::read_file(dir.path() / "out/pack/full/topaz_ans.png"),
              vtest::read_file(dir.path() / "topaz.png"));
    ASSERT_EQ(
        murvex(dir.path(), {"--export", "vga.png", "--sauce", "--font", "vga", "pack/TOPAZ.ANS"})
            .exit_code,
        0);
    EXPECT_NE(vtest::read_file(dir.path() / "topaz.png"), vtest::read_file(dir.path() / "vga.png"));
    const std::string page = vtest::read_file(dir.path() / "out/pack/piece/topaz_ans.html");
    EXPECT_TRUE(has(page, "<dt>Font</dt><dd>Amiga Topaz 2+, 8x16, 8-dot cells</dd>")) << page;
}

TEST(GalleryPages, TheFrontPageListsEveryPackWhicheverRunMadeIt) {
    ScenePack s;
    fs::create_directory(s / "old pack");
    vtest::SauceRecord old;
    old.group = "Elders";
    old.date = "19960101";
    s.dir.write("old pack/OLD.ANS", old.bytes());
    ASSERT_EQ(murvex(s.dir.path(), {"--gallery", "out", "scene-2018.zip"}).exit_code, 0);
    const auto r = murvex(s.dir.path(), {"--gallery", "out", "old pack"});
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const std::string index = vtest::read_file(s / "out/index.html");
    const std::size_t older = index.find("href=\"old_pack/index.html\">old pack</a>");
    const std::size_t newer = index.find("href=\"scene-2018_zip/index.html\">scene-2018</a>");
    ASSERT_NE(older, std::string::npos) << index;
    ASSERT_NE(newer, std::string::npos) << index;
    EXPECT_LT(older, newer);  // by date
    for (const std::string shown :
         {"<img src=\"scene-2018_zip/thumbs/file_id_diz.png\"", "<p>3 pictures</p>",
          "<dt>Group</dt><dd>Arcadia</dd><dt>Date</dt><dd>2018-07-04</dd>",
          "<img src=\"old_pack/thumbs/old_ans.png\"", "<p>1 picture</p>",
          "<dt>Group</dt><dd>Elders</dd><dt>Date</dt><dd>1996-01-01</dd>"})
        EXPECT_TRUE(has(index, shown)) << shown << "\n" << index;
    // A directory pack has no archive to download.
    EXPECT_FALSE(has(vtest::read_file(s / "out/old_pack/index.html"), "download=\"old pack"));

    const std::set<std::string> pages = walk(s / "out");
    for (const std::string p :
         {"index.html", "scene-2018_zip/index.html", "scene-2018_zip/piece/wide_piece_ans.html",
          "scene-2018_zip/piece/logo_png.html", "scene-2018_zip/piece/file_id_diz.html",
          "old_pack/index.html", "old_pack/piece/old_ans.html",
          // The ways in of both runs' records.
          "artist-quillon.html", "group-arcadia.html", "group-elders.html", "year-1996.html",
          "year-2018.html"})
        EXPECT_EQ(pages.count(p), 1u) << p;
    EXPECT_EQ(pages.size(), 12u);
}

// Dated packs first, oldest first, then the undated by name: an undated
// pack never stands among the dated, whatever its name.
TEST(GalleryPages, TheFrontPageListsDatedPacksByDateThenTheUndated) {
    TempDir dir;
    const struct {
        const char* pack;
        const char* date;  // "" for a picture with no SAUCE record
    } packs[] = {{"aaa", ""}, {"zzz", "19960101"}, {"mmm", ""}, {"bbb", "20180704"}};
    std::vector<std::string> args = {"--gallery", "out"};
    for (const auto& p : packs) {
        fs::create_directory(dir.path() / p.pack);
        vtest::SauceRecord r;
        r.date = p.date;
        dir.write(std::string(p.pack) + "/P.ANS", *p.date ? r.bytes() : "plain\r\n");
        args.push_back(p.pack);
    }
    ASSERT_EQ(murvex(dir.path(), args).exit_code, 0);
    const std::string index = vtest::read_file(dir.path() / "out/index.html");
    std::vector<std::size_t> at;
    for (const char* p : {"zzz", "bbb", "aaa", "mmm"}) {
        at.push_back(index.find("href=\"" + std::string(p) + "/index.html\">" + p + "</a>"));
        ASSERT_NE(at.back(), std::string::npos) << p;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << index;
}

// A pack's FILE_ID.DIZ is its cover however its name is written, even where
// another picture comes before it.
TEST(GalleryPages, APacksFileIdDizIsItsCoverInAnyCase) {
    TempDir dir;
    std::vector<std::string> args = {"--gallery", "out"};
    for (const std::string diz : {"FILE_ID.DIZ", "File_Id.Diz", "file_id.diz"}) {
        const std::string pack = "p" + std::to_string(args.size());
        fs::create_directory(dir.path() / pack);
        dir.write(pack + "/A.ANS", "first\r\n");
        dir.write(pack + "/" + diz, "cover\r\n");
        args.push_back(pack);
    }
    ASSERT_EQ(murvex(dir.path(), args).exit_code, 0);
    const std::string index = vtest::read_file(dir.path() / "out/index.html");
    for (const char* pack : {"p2", "p3", "p4"})
        EXPECT_TRUE(has(index, "<img src=\"" + std::string(pack) + "/thumbs/file_id_diz.png\""))
            << pack << "\n"
            << index;
}

TEST(GalleryPages, HostileNamesAndRecordsAreTextOnEveryPage) {
    TempDir dir;
    vtest::SauceRecord s;
    s.title = "\"><script>alert(1)</script>";
    s.author = "javascript:alert(1)";
    s.group = "<b onmouseover=x>";
    s.font = "<i>'\"";
    s.comments = {"</dd><img src=x onerror=alert(1)>", "\x01\x1b[2J&amp;"};
    const std::string name = "<img src=x onerror=alert(1)>.ans";
    vtest::make_zip(dir.path() / "<a href=x>.zip",
                    {{name, s.bytes()},
                     {"\"javascript:x'.png", std::string("\x89PNG\r\n\x1a\n", 8)},
                     {"<svg onload=x>.exe", "MZ"}});
    const auto r = murvex(dir.path(), {"--gallery", "out", "<a href=x>.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::set<std::string> pages = walk(dir.path() / "out");
    // The front page, the pack's, a piece's and the image's; the piece's
    // artist, group and year.
    EXPECT_EQ(pages.size(), 7u);
    for (const std::string& p : pages) {
        const std::string page = vtest::read_file(dir.path() / "out" / p);
        EXPECT_EQ(strangemarkup(page), "") << p;
        for (const char c : page)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << p;
    }
    const std::string piece = vtest::read_file(
        dir.path() / "out/_a_href_x__zip/piece/_img_src_x_onerror_alert_1___ans.html");
    for (const std::string escaped :
         {"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;b onmouseover=x&gt;",
          "&lt;/dd&gt;&lt;img src=x onerror=alert(1)&gt;", "\\x01\\x1b[2J&amp;amp;",
          "<dt>Font</dt><dd>&lt;i&gt;&#39;&quot;</dd>",
          "which murvex does not have: drawn in vga</dd>",
          "&lt;img src=x onerror=alert(1)&gt;.ans"})
        EXPECT_TRUE(has(piece, escaped)) << escaped << "\n" << piece;
    EXPECT_TRUE(has(vtest::read_file(dir.path() / "out/index.html"), "&lt;a href=x&gt;</a>"));
}

// An old pack's names are code page 437 bytes: shown as the characters DOS
// showed, not as bytes a browser would take for another encoding.
TEST(GalleryPages, CodePage437NamesAreShownAsTheirCharacters) {
    NEED_ARCHIVES();
    TempDir dir;
    vtest::make_lha(dir.path() / "old.lzh", {{"Caf\x82 au lait.ans", "\x1b[33mcafe\r\n"}});
    const auto r = murvex(dir.path(), {"--gallery", "out", "old.lzh"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string page = vtest::read_file(dir.path() / "out/old_lzh/index.html");
    EXPECT_TRUE(has(page, "<p class=\"name\">Caf\xc3\xa9 au lait.ans</p>")) << page;
}

// A real browser at a phone's width: every image of every page loaded, one
// column, read by a page of the test's own beside the gallery once each
// page has loaded in it.
TEST(GalleryPages, ABrowserLoadsEveryImageOfEveryPage) {
    ASSERT_TRUE(vtest::have_command("chromium"))
        << "chromium is missing: scripts/setup.sh installs it";
    ScenePack s;
    fs::create_directory(s / "second");
    s.dir.write("second/ONE.ANS", "\x1b[1;35mone\r\n");
    ASSERT_EQ(murvex(s.dir.path(), {"--gallery", "out", "scene-2018.zip"}).exit_code, 0);
    ASSERT_EQ(murvex(s.dir.path(), {"--gallery", "out", "second"}).exit_code, 0);
    const std::set<std::string> pages = walk(s / "out");
    std::string list;
    for (const std::string& p : pages) list += (list.empty() ? "'" : ",'") + ("out/" + p) + "'";
    s.dir.write("check.html",
                "<!DOCTYPE html><iframe id=f style='width:390px;height:800px'></iframe>"
                "<pre id=r>waiting</pre><script>"
                "const pages=[" +
                    list +
                    "];let at=0,out='';const f=document.getElementById('f');"
                    // A PNG's own width in pixels, from its header: the
                    // browser gives one divided by the density it takes.
                    "function pngwidth(u){const x=new XMLHttpRequest();x.open('GET',u,false);"
                    "x.overrideMimeType('text/plain; charset=x-user-defined');x.send();"
                    "let w=0;for(let i=16;i<20;i++)w=w*256+(x.responseText.charCodeAt(i)&255);"
                    "return w;}"
                    "f.onload=function(){const d=f.contentDocument,i=[...d.images];"
                    "const left=new Set([...d.querySelectorAll('.grid li')]"
                    ".map(x=>x.offsetLeft));const e=d.documentElement;"
                    "out+=pages[at]+' images '+i.length+' columns '+left.size+' wider '"
                    "+(e.scrollWidth>e.clientWidth)+' broken '"
                    "+i.filter(x=>!(x.complete&&x.naturalWidth>0)).length"
                    "+[...d.querySelectorAll('.full img')]"
                    ".map(x=>' half '+(x.width*2==pngwidth(x.currentSrc))).join('')"
                    "+'\\n';"
                    "if(++at<pages.length)f.src=pages[at];"
                    "else document.getElementById('r').textContent=out+'done';};"
                    "f.src=pages[0];</script>");
    const int code = vtest::dump_dom(s.dir.path(), 60000, 180);
    ASSERT_EQ(code, 0);
    const std::string dom = vtest::read_file(s / "dom.html");
    ASSERT_TRUE(has(dom, "done")) << dom;
    std::size_t images = 0;
    for (const std::string& p : pages) {
        const std::size_t at = dom.find("out/" + p + " images ");
        ASSERT_NE(at, std::string::npos) << p << "\n" << dom;
        const std::string line = dom.substr(at, dom.find('\n', at) - at);
        // A piece at half its pixels, each a whole number of the phone's.
        EXPECT_TRUE(line.ends_with(p.find("/piece/") != std::string::npos ? " broken 0 half true"
                                                                          : " broken 0"))
            << line;
        // On a phone's width one column, and nothing wider than the
        // screen but the picture in its own scrolling box.
        EXPECT_TRUE(has(line, " columns 0 ") || has(line, " columns 1 ")) << line;
        EXPECT_TRUE(has(line, " wider false ")) << line;
        images += std::stoul(line.substr(line.find(" images ") + 8));
    }
    // A thumbnail's picture for twice the pixels is the same picture: twice
    // its width and height.
    std::size_t twice = 0;
    for (const std::string& p : pages) {
        const std::string page = vtest::read_file(s / ("out/" + p));
        for (std::size_t at = page.find(" srcset=\""); at != std::string::npos;
             at = page.find(" srcset=\"", at + 1)) {
            // The piece page's srcset has one picture, for a phone.
            const std::size_t one = at + 9, mark = page.find(" 1x, ", one);
            if (mark == std::string::npos || mark > page.find('"', one)) continue;
            const std::size_t two = mark + 5;
            const fs::path folder = (s / ("out/" + p)).parent_path();
            const auto small = vtest::read_png(
                vtest::read_file(folder / page.substr(one, page.find(' ', one) - one)));
            const auto big = vtest::read_png(
                vtest::read_file(folder / page.substr(two, page.find(' ', two) - two)));
            EXPECT_EQ(big.frame.width, 2 * small.frame.width) << p;
            EXPECT_EQ(big.frame.height, 2 * small.frame.height) << p;
            ++twice;
        }
    }
    EXPECT_GE(twice, 2u);
    // Two covers; three pictures and one on the pack pages; one on each
    // of the four piece pages; the record's piece on its artist's, group's
    // and year's.
    EXPECT_EQ(images, 2u + 4u + 4u + 3u);
}

// A piece taller than a browser draws whole is shown in bands of 512 rows,
// one under another, together its picture pixel for pixel; the same files
// whatever the workers; gone once the piece is short.
TEST(GalleryPages, ATallPieceIsShownInBandsThatMakeItsPicture) {
    TempDir dir;
    fs::create_directory(dir.path() / "tall");
    std::string tall;
    for (int y = 0; y < 1100; ++y)
        tall += "\x1b[3" + std::to_string(1 + y % 7) + "m" + std::string(y % 60, '\xdb') + " " +
                std::to_string(y) + "\r\n";
    dir.write("tall/TALL.ANS", tall);
    dir.write("tall/SMALL.ANS", "small\r\n");
    for (const char* jobs : {"1", "3"})
        ASSERT_EQ(
            murvex(dir.path(), {"--gallery", "--jobs", jobs, std::string("out") + jobs, "tall"})
                .exit_code,
            0);
    EXPECT_EQ(vtest::tree(dir.path() / "out1"), vtest::tree(dir.path() / "out3"));

    const fs::path pack = dir.path() / "out1/tall";
    const auto full = vtest::read_png(vtest::read_file(pack / "full/tall_ans.png"));
    const std::vector<uint32_t> whole = vtest::rgb_pixels(full);
    const std::string page = vtest::read_file(pack / "piece/tall_ans.html");
    std::size_t row = 0, at = 0;
    for (int n = 1; n <= 3; ++n) {
        const std::string band = "bands/tall_ans-" + std::to_string(n) + ".png";
        const std::size_t shown = page.find("<img src=\"../" + band + "\"");
        EXPECT_GT(shown, at) << band << "\n" << page;  // in order
        at = shown;
        const auto png = vtest::read_png(vtest::read_file(pack / band));
        ASSERT_EQ(png.frame.width, full.frame.width) << band;
        const std::vector<uint32_t> pixels = vtest::rgb_pixels(png);
        const std::size_t from = row * static_cast<std::size_t>(full.frame.width);
        ASSERT_LE(from + pixels.size(), whole.size()) << band;
        EXPECT_TRUE(
            std::equal(pixels.begin(), pixels.end(), whole.begin() + static_cast<long>(from)))
            << band;
        row += static_cast<std::size_t>(png.frame.height);
    }
    EXPECT_EQ(row, static_cast<std::size_t>(full.frame.height));
    EXPECT_FALSE(fs::exists(pack / "bands/tall_ans-4.png"));
    EXPECT_FALSE(has(page, "<img src=\"../full/tall_ans.png\""));
    EXPECT_TRUE(
        has(vtest::read_file(pack / "piece/small_ans.html"), "<img src=\"../full/small_ans.png\""));
    walk(dir.path() / "out1");

    // A file of the user's at a band's name, unrecorded, is left as it was:
    // the piece is shown whole, and the run says why.
    const fs::path record = dir.path() / "out1/.murvex-gallery";
    std::string text = vtest::read_file(record);
    const std::size_t line = text.find("file tall/bands/tall_ans-2.png ");
    ASSERT_NE(line, std::string::npos);
    text.erase(line, text.find('\n', line) + 1 - line);
    dir.write("out1/.murvex-gallery", text);
    fs::remove(pack / "bands/tall_ans-2.png");
    dir.write("out1/tall/bands/tall_ans-2.png", "mine");
    const auto r = murvex(dir.path(), {"--gallery", "out1", "tall"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.err,
                    "out1/tall/bands/tall_ans-2.png: not made by the gallery, not replaced; "
                    "TALL.ANS shown whole"))
        << r.err;
    EXPECT_EQ(vtest::read_file(pack / "bands/tall_ans-2.png"), "mine");
    EXPECT_TRUE(
        has(vtest::read_file(pack / "piece/tall_ans.html"), "<img src=\"../full/tall_ans.png\""));
    fs::remove(pack / "bands/tall_ans-2.png");

    dir.write("tall/TALL.ANS", "short now\r\n");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out1", "tall"}).exit_code, 0);
    EXPECT_TRUE(fs::is_empty(pack / "bands"));
    EXPECT_TRUE(
        has(vtest::read_file(pack / "piece/tall_ans.html"), "<img src=\"../full/tall_ans.png\""));
}

}  // namespace

#endif
