// murvex --gallery as a user runs it: packs from a directory and a ZIP made
// into pages whose every image and link is a file in the output folder,
// hostile names and credits escaped and kept inside it, the same bytes
// whatever the number of workers, and nothing rewritten by a second run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/archive/archive.h"
#include "murvex/gallery/gallery_run.h"
#include "murvex/sauce_record.h"
#include "support/browser.h"
#include "support/packs.h"
#include "support/png_read.h"
#include "support/run.h"
#include "support/tree.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using vtest::TempDir;

using gallery_tests::links;
using gallery_tests::murvex;

// Every page under `out` (a pack's, a piece's, the front page), and every
// image and link on each one an ordinary file inside `out`; the pages' count.
int check_pages(const fs::path& out) {
    int pages = 0;
    const fs::path root = fs::canonical(out);
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (e.path().extension() != ".html") continue;
        ++pages;
        const std::string page = vtest::read_file(e.path());
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n")) << e.path();
        for (const std::string& l : links(page)) {
            const fs::path target = e.path().parent_path() / l;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << e.path() << ": " << l;
            const fs::path real = fs::weakly_canonical(target);
            EXPECT_TRUE(real.string().starts_with(root.string() + "/")) << l;
        }
    }
    return pages;
}

struct Stamp {
    ino_t ino;
    int64_t mtime;
    bool operator==(const Stamp&) const = default;
};

std::map<std::string, Stamp> stamps(const fs::path& out) {
    std::map<std::string, Stamp> m;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        struct stat st;
        ::lstat(e.path().c_str(), &st);
        m[e.path().string()] = {st.st_ino,
                                st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
    }
    return m;
}

std::vector<vtest::PackFile> zip_pack() {
    vtest::SauceRecord s;
    s.picture = "\x1b[1;33;44mZIPPED\x1b[5m blinks\r\n";
    s.title = "Packed";
    return {{"ZIPPED.VRK", s.bytes()}, {"PLAIN.VRK", "\x1b[32mplain\r\n"}};
}

TEST(MurvexGallery, BundledAndZipPacksLinkOnlyToTheirOwnFiles) {
    TempDir dir;
    vtest::make_zip(dir.path() / "zipped.zip", zip_pack());
    const auto r =
        murvex(dir.path(), {"--gallery", "out", std::string(SOURCE_DIR) + "/art", "zipped.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The front page, two packs' pages and one for each of their 8 pieces;
    // one for each of the 5 artists, the group and the 2 years the
    // pictures' records name.
    EXPECT_EQ(check_pages(dir.path() / "out"), 11 + 8);

    const std::string index = vtest::read_file(dir.path() / "out/index.html");
    EXPECT_NE(index.find("href=\"art/index.html\">art</a></p><p>6 pictures</p>"),
              std::string::npos);
    EXPECT_NE(index.find("href=\"zipped_zip/index.html\">zipped</a></p><p>2 pictures</p>"),
              std::string::npos);
    const std::string zipped = vtest::read_file(dir.path() / "out/zipped_zip/index.html");
    EXPECT_NE(zipped.find("<dt>Title</dt><dd>Packed</dd>"), std::string::npos);
    // The full picture is --export's own, animated where it blinks; the file
    // link is the picture's bytes.
    ASSERT_EQ(murvex(dir.path(),
                     {"--export", "welcome.png", std::string(SOURCE_DIR) + "/art/WELCOME.VRK"})
                  .exit_code,
              0);
    EXPECT_EQ(vtest::read_file(dir.path() / "out/art/full/welcome_vrk.png"),
              vtest::read_file(dir.path() / "welcome.png"));
    EXPECT_EQ(vtest::read_file(dir.path() / "out/zipped_zip/files/zipped_vrk.vrk"),
              zip_pack()[0].bytes);
    EXPECT_NE(vtest::read_file(dir.path() / "out/zipped_zip/full/zipped_vrk.png").find("acTL"),
              std::string::npos);
}

TEST(MurvexGallery, HostileNamesAndCreditsAreEscapedAndStayInside) {
    TempDir dir;
    vtest::SauceRecord s;
    s.title = "<script>x</script>\x01\x1b[2J";
    s.author = "a&b \"q\" 'r'";
    s.group = "../../etc";
    const std::string pack = "p<a>&\"'\x07.zip";
    vtest::make_zip(dir.path() / pack, {{"../UP.VRK", "up\r\n"},
                                        {"S.VRK", s.bytes()},
                                        {"A&B.VRK", "b\r\n"},
                                        {"A_B.VRK", "c\r\n"},
                                        {"Q\"'<>.VRK", "d\r\n"},
                                        {std::string("C\x01\x7f.VRK"), "e\r\n"}});
    const auto before = vtest::tree(dir.path());
    const auto r = murvex(dir.path(), {"--gallery", "out", pack});
    // The name leading out of the pack is the archive's to refuse: named,
    // and the gallery is short of it.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "murvex: p<a>&\"'\\x07.zip: ../UP.VRK: its name leads out of the archive (..) (left "
              "out)\n");

    // Nothing new outside the output folder.
    for (const auto& [name, what] : vtest::tree(dir.path()))
        if (!name.starts_with("out")) {
            EXPECT_EQ(before.count(name), 1u) << name;
        }
    // The front page, the pack's and 5 pieces'; the artists "a" and
    // "b "q" 'r'", the group and the year.
    EXPECT_EQ(check_pages(dir.path() / "out"), 7 + 4);
    for (const auto& e : fs::recursive_directory_iterator(dir.path() / "out")) {
        // Plain characters, and at most one dot: no server finds a second
        // extension to act on.
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-"),
                  std::string::npos)
            << name;
        EXPECT_LE(std::count(name.begin(), name.end(), '.'), 1) << name;
        if (!name.ends_with(".html")) continue;
        const std::string page = vtest::read_file(e.path());
        for (const char c : page)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << int(c);
        EXPECT_EQ(page.find("<script>"), std::string::npos);
        EXPECT_EQ(page.find("<a>"), std::string::npos);
    }
    const std::string index = vtest::read_file(dir.path() / "out/index.html");
    EXPECT_NE(index.find(">p&lt;a&gt;&amp;&quot;&#39;\\x07</a>"), std::string::npos) << index;
    const std::string page = vtest::read_file(dir.path() / "out/p_a______zip/index.html");
    EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;\\x01\\x1b[2J"), std::string::npos) << page;
    EXPECT_NE(page.find("a&amp;b &quot;q&quot; &#39;r&#39;"), std::string::npos);
    // Two names one safe name would fold together are kept apart.
    EXPECT_TRUE(fs::exists(dir.path() / "out/p_a______zip/files/a_b_vrk.vrk"));
    EXPECT_TRUE(fs::exists(dir.path() / "out/p_a______zip/files/a_b_vrk-2.vrk"));
}

TEST(MurvexGallery, TheSameBytesWhateverTheJobsAndNothingRewrittenAgain) {
    TempDir dir;
    fs::create_directory(dir.path() / "many");
    for (int i = 0; i < 12; ++i)
        dir.write("many/P" + std::to_string(i) + ".VRK",
                  "\x1b[" + std::to_string(31 + i % 7) + "mpicture " + std::to_string(i) +
                      std::string(static_cast<std::size_t>(i) * 3, '\n') + "\x1b[5mend\r\n");
    const auto one = murvex(dir.path(), {"--gallery", "one", "--jobs", "1", "many"});
    const auto four = murvex(dir.path(), {"--gallery", "four", "--jobs=4", "many"});
    ASSERT_EQ(one.exit_code, 0) << one.err;
    ASSERT_EQ(four.exit_code, 0) << four.err;
    EXPECT_EQ(vtest::tree(dir.path() / "one"), vtest::tree(dir.path() / "four"));

    const auto first = stamps(dir.path() / "four");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "four", "many"}).exit_code, 0);
    EXPECT_EQ(stamps(dir.path() / "four"), first);

    // One picture changed: its own files made again, and its page, which
    // tells its size; no other picture's.
    dir.write("many/P3.VRK", "\x1b[31mchanged\r\n");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "four", "many"}).exit_code, 0);
    const auto second = stamps(dir.path() / "four");
    for (const auto& [name, stamp] : first) {
        // The pages, search and JSON indexes that list the pictures are made again.
        if (fs::is_directory(name) || name.ends_with("index.html") ||
            name.ends_with(".murvex-gallery") || name.ends_with("search.json") ||
            name.ends_with("index.json"))
            continue;
        const bool p3 = name.find("/p3_vrk") != std::string::npos;
        EXPECT_EQ(second.at(name) == stamp, !p3) << name;
    }
}

TEST(MurvexGallery, LinksInTheFolderAreNotWrittenThrough) {
    TempDir dir;
    fs::create_directories(dir.path() / "pack");
    dir.write("pack/A.VRK", "a\r\n");
    dir.write("outside.txt", "keep");
    fs::create_directories(dir.path() / "elsewhere");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "pack"}).exit_code, 0);
    // Links put in place of the gallery's own files and folder.
    fs::remove(dir.path() / "out/index.html");
    fs::create_symlink(dir.path() / "outside.txt", dir.path() / "out/index.html");
    fs::remove(dir.path() / "out/pack/files/a_vrk.vrk");
    fs::create_symlink(dir.path() / "outside.txt", dir.path() / "out/pack/files/a_vrk.vrk");
    fs::remove_all(dir.path() / "out/pack/full");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "out/pack/full");
    const auto r = murvex(dir.path(), {"--gallery", "out", "pack"});
    // The linked folder is refused, the picture named; the links to a file
    // are replaced by files or removed, their target kept.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("pack: A.VRK: pack/full/a_vrk.png:"), std::string::npos) << r.err;
    EXPECT_EQ(vtest::read_file(dir.path() / "outside.txt"), "keep");
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "out/index.html")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "out/pack/files/a_vrk.vrk")));
    EXPECT_EQ(vtest::read_file(dir.path() / "out/pack/index.html").find("A.VRK"),
              std::string::npos);
}

TEST(MurvexGallery, WhatCannotBeReadIsNamedAndTheRestShown) {
    TempDir dir;
    // An entry whose bytes do not match its CRC is left out by the archive.
    vtest::make_zip(dir.path() / "pack.zip",
                    {{"GOOD.VRK", "good\r\n", 0}, {"BAD.VRK", "bad!\r\n", 0}});
    std::string zip = vtest::read_file(dir.path() / "pack.zip");
    zip.replace(zip.rfind("bad!"), 4, "BAD?");
    dir.write("pack.zip", zip);
    const auto r = murvex(dir.path(), {"--gallery", "out", "pack.zip", "missing"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("pack.zip: BAD.VRK"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("murvex: missing: No such file or directory"), std::string::npos) << r.err;
    const std::string page = vtest::read_file(dir.path() / "out/pack_zip/index.html");
    EXPECT_NE(page.find("GOOD.VRK"), std::string::npos);
    EXPECT_EQ(page.find("BAD.VRK"), std::string::npos);
}

// Each picture drawn in its own format, as --export draws it; a file that
// is no text picture is shown as a line saying what it is, never as text.
TEST(MurvexGallery, EachFormatAsTheConverterDrawsIt) {
    TempDir dir;
    fs::create_directory(dir.path() / "pack");
    dir.write("pack/WIDE.BIN", std::string(2 * 160 * 2, '\xdb'));
    dir.write("pack/LOGO.PNG", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    dir.write("pack/RIP.ANS", "!|L0000001A2B\r\n");
    const auto r = murvex(dir.path(), {"--gallery", "--mask", "*.*", "out", "pack"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto size = [&](const std::string& rel) {
        const vtest::PngImage png =
            vtest::read_png(vtest::read_file(dir.path() / "out/pack" / rel));
        return std::make_pair(png.frame.width, png.frame.height);
    };
    EXPECT_EQ(size("full/wide_bin.png"), std::make_pair(160 * 9, 2 * 16));
    // An image is shown as itself, never drawn as text; a RIPscrip file under
    // an ANSI name is a line saying what it is.
    EXPECT_FALSE(fs::exists(dir.path() / "out/pack/full/logo_png.png"));
    EXPECT_TRUE(fs::exists(dir.path() / "out/pack/files/logo_png.png"));
    EXPECT_EQ(size("full/rip_ans.png"), std::make_pair(720, 16));
    const std::string page = vtest::read_file(dir.path() / "out/pack/index.html");
    EXPECT_NE(page.find("LOGO.PNG"), std::string::npos);
    EXPECT_NE(vtest::read_file(dir.path() / "out/pack/piece/rip_ans.html").find("a RIPscrip file"),
              std::string::npos);
}

// A real browser: each page of a gallery loaded in headless Chromium by a
// page of the test's own beside it, which reads every image's natural
// width once the gallery's page has loaded.
TEST(MurvexGallery, ABrowserLoadsEveryImage) {
    ASSERT_TRUE(vtest::have_command("chromium"))
        << "chromium is missing: scripts/setup.sh installs it";
    TempDir dir;
    vtest::make_zip(dir.path() / "zipped.zip", zip_pack());
    ASSERT_EQ(
        murvex(dir.path(), {"--gallery", "out", std::string(SOURCE_DIR) + "/art", "zipped.zip"})
            .exit_code,
        0);
    for (const std::string page : {"out/art/index.html", "out/zipped_zip/index.html"}) {
        dir.write(
            "check.html",
            "<!DOCTYPE html><iframe id=f src=\"" + page +
                "\"></iframe><pre id=r>waiting</pre>"
                "<script>document.getElementById('f').onload=function(){"
                "const i=[...this.contentDocument.images];"
                "const bad=i.filter(x=>!(x.complete&&x.naturalWidth>0)).length;"
                "document.getElementById('r').textContent='images '+i.length+' broken '+bad;};"
                "</script>");
        const int code = vtest::dump_dom(dir.path(), 20000, 120);
        ASSERT_EQ(code, 0) << page;
        const std::string dom = vtest::read_file(dir.path() / "dom.html");
        const std::string want =
            page.find("art") != std::string::npos ? "images 6 broken 0" : "images 2 broken 0";
        EXPECT_NE(dom.find(want), std::string::npos) << page << "\n" << dom;
    }
}

// Every folder of a pack, as an archive and as a directory, on the pack's
// one page: each picture named with its folder, two of one name in two
// folders kept apart, and a tree deeper than the gallery goes named, not
// followed down, whatever number of workers share the pictures.
TEST(MurvexGallery, APacksFoldersAreShownEachPictureWithItsFolder) {
    TempDir dir;
    std::string deep;
    for (int i = 1; i <= 10; ++i) deep += "D" + std::to_string(i) + "/";
    const std::vector<vtest::PackFile> files = {
        {"TOP.VRK", "top\r\n"},
        {"ARTIST1/SAME.VRK", "\x1b[31mone\r\n"},
        {"ARTIST2/SAME.VRK", "\x1b[32mtwo\r\n"},
        {"ARTIST1/SUB/NESTED.VRK", "nested\r\n"},
        {deep.substr(0, 24) + "EIGHT.VRK", "eight\r\n"},  // D1/.../D8/: the deepest shown
        {deep + "BOTTOM.VRK", "bottom\r\n"},
    };
    for (const vtest::PackFile& f : files) {
        fs::create_directories((dir.path() / "folders" / f.name).parent_path());
        dir.write("folders/" + f.name, f.bytes);
    }
    std::vector<std::string> packs = {"folders"};
    if (con::archives_supported) {
        vtest::make_zip(dir.path() / "folders.zip", files);
        packs.push_back("folders.zip");
    }
    for (const std::string& pack : packs)
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(pack + " --jobs " + jobs);
            const std::string out = "out-" + pack + "-" + jobs;
            const auto r = murvex(dir.path(), {"--gallery", "--jobs", jobs, out, pack});
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, "murvex: " + pack + ": " + deep.substr(0, 27) +
                                 ": deeper than 8 folders (left out)\n");
            const fs::path at = dir.path() / out / (pack == "folders" ? "folders" : "folders_zip");
            EXPECT_EQ(check_pages(dir.path() / out), 7);  // the front page, the pack's, 5 pieces
            const std::string page = vtest::read_file(at / "index.html");
            for (const char* name :
                 {">TOP.VRK<", ">ARTIST1/SAME.VRK<", ">ARTIST2/SAME.VRK<",
                  ">ARTIST1/SUB/NESTED.VRK<", ">D1/D2/D3/D4/D5/D6/D7/D8/EIGHT.VRK<"})
                EXPECT_NE(page.find(name), std::string::npos) << name;
            EXPECT_EQ(page.find("BOTTOM"), std::string::npos);
            EXPECT_EQ(vtest::read_file(at / "files/artist1_same_vrk.vrk"), files[1].bytes);
            EXPECT_EQ(vtest::read_file(at / "files/artist2_same_vrk.vrk"), files[2].bytes);
            EXPECT_NE(vtest::read_file(at / "piece/artist2_same_vrk.html")
                          .find("<title>ARTIST2/SAME.VRK - folders</title>"),
                      std::string::npos);
        }
}

// A directory pack is bounded as an archive's reading is: past 65,536
// files and folders, all its folders together, the rest is left out and
// said so, and no more folders are entered.
TEST(MurvexGallery, APackOfTooManyFoldersIsCutShort) {
    TempDir dir;
    fs::create_directory(dir.path() / "many");
    for (int i = 0; i <= 65536; ++i) fs::create_directory(dir.path() / "many" / std::to_string(i));
    const auto r = murvex(dir.path(), {"--gallery", "out", "many"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "murvex: many: the rest of the pack: more than 65536 files and folders (left out)\n");
}

TEST(MurvexGallery, ArgumentsThatMakeNoSenseAreRefused) {
    TempDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--gallery"},
             {"--gallery", "out"},
             {"--gallery", "out", "--jobs", "0", "."},
             {"--gallery", "out", "--jobs=x", "."},
             {"--gallery", "out", "--mask", "A\\B", "."},
             {"--gallery", "out", "--mask", "TOOLONGMASK.VRK", "."},
             {"--gallery", "out", "--scale", "2", "."},
             // The look is the records' or, with --no-sauce, the plain one.
             {"--gallery", "out", "--columns", "160", "."},
             {"--gallery", "out", "--ice", "."},
             {"--gallery", "out", "--sauce", "."},
             // The site's address: http or https, a host, a plain path.
             {"--gallery", "--site-url", "ftp://example.org/", "out", "."},
             {"--gallery", "--site-url", "https://", "out", "."},
             {"--gallery", "--site-url", "example.org/art", "out", "."},
             {"--gallery", "--site-url", "https://example.org/?q=1", "out", "."},
             {"--gallery", "--site-url", "https://me@example.org/", "out", "."},
             {"--gallery", "--site-url", "https://example.org/\"><b>", "out", "."},
             {"--gallery", "--site-url", "javascript:alert(1)//", "out", "."},
             // Options before the packs only, none taken for one.
             {"--gallery", "--jobs", "2", "out"},
             {"--gallery", "out", ".", "--jobs", "2"},
             {"--gallery", "out", ".", "--", "-x"},
             // A folder that begins with a dash is given as ./-out.
             {"--gallery", "-out", "."},
             {"--gallery", "--", "-out", "."}}) {
        const auto r = murvex(dir.path(), args);
        EXPECT_EQ(r.exit_code, 2) << args.back();
        EXPECT_TRUE(vtest::tree(dir.path()).empty()) << args.back();
    }
}

}  // namespace

#endif
