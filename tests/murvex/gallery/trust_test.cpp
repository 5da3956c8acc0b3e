// What the gallery trusts, as a user runs it: a pack's files published under
// names no web server runs or shows as a page; only a folder of its own
// written, and in it only names it recorded; what it keeps from an earlier
// run checked against the record; what a pack no longer needs, and part
// files a killed run left, removed; a gallery made by another version made
// again whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/os/sha256.h"
#include "murvex/gallery/gallery_run.h"
#include "support/packs.h"
#include "support/run.h"
#include "support/tree.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::links;
using gallery_tests::murvex;
using vtest::TempDir;

// The record each gallery folder holds; edit_record rewrites it and the refusal messages name it,
// so a changed name would break both.
const std::string record = ".murvex-gallery";

// Two pictures in pack/, a gallery of them made in made/.
struct Made {
    TempDir dir;
    // Each Made owns a fresh temporary folder, so a case that damages its gallery never reaches
    // another case. gtest's fatal assertions cannot be used in a constructor, so a failed first
    // run is only reported.
    Made() {
        fs::create_directory(dir.path() / "pack");
        dir.write("pack/A.VRK", "\x1b[1;33mA\x1b[5m blinks\r\n");
        dir.write("pack/B.VRK", "\x1b[32mB\r\n");
        // made/ is left untouched from here on, and later checks compare out/ against it file by
        // file.
        const auto r = murvex(dir.path(), {"--gallery", "made", "pack"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    fs::path operator/(const std::string& rel) const { return dir.path() / rel; }
    // The made gallery copied to `to`, as if made there.
    void copy(const std::string& to) const {
        // The copy keeps the record, so the next run into `to` treats it as a gallery it made
        // before. That works because the record names its files relative to its own folder, as in
        // "file index.html".
        fs::copy(dir.path() / "made", dir.path() / to, fs::copy_options::recursive);
    }
};

// The record with `from` replaced by `to` (the first place it stands).
void edit_record(const fs::path& out, const std::string& from, const std::string& to) {
    // Reads the whole record, swaps only the first match, and writes it back in binary mode so its
    // line endings stay as the gallery wrote them.
    std::string text = vtest::read_file(out / record);
    const std::size_t at = text.find(from);
    // On a miss this returns from the helper before anything is written; the calling test carries
    // on, with the failure already marked.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::FILE* f = std::fopen((out / record).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST(GalleryTrust, APacksFilesArePublishedUnderNamesNoServerRunsOrShowsAsAPage) {
    TempDir dir;
    // The eight bytes of the PNG signature with "rest" after them. The file starts like a PNG but
    // holds no image, so TRUE.PNG and a.php.png show that the name follows the signature.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    vtest::make_zip(dir.path() / "x.php.zip",
                    {{"EVIL.HTM", "<script>alert(1)</script>\r\n"},
                     {"LOGO.SVG", "<svg onload=alert(1)>\r\n"},
                     {"SHELL.PHP", "<?php system($_GET['c']); ?>\r\n"},
                     {"FAKE.ANS", "\r\n <html><script>alert(1)</script>\r\n"},
                     {"REAL.ANS", "\x1b[1;31mreal\r\n"},
                     {"TRUE.PNG", png},
                     {"LIES.PNG", "GIF89a, not a PNG"},
                     {"a.php.png", png}});
    const auto r = murvex(dir.path(), {"--gallery", "out", "x.php.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The pack's folder is its name lowercased with dots turned into underscores, so x.php.zip
    // becomes x_php_zip.
    const fs::path pack = dir.path() / "out/x_php_zip";
    std::set<std::string> copies;
    for (const auto& e : fs::directory_iterator(pack / "files")) copies.insert(e.path().filename());
    EXPECT_EQ(copies, (std::set<std::string>{"evil_htm.bin", "logo_svg.bin", "shell_php.bin",
                                             "fake_ans.bin", "real_ans.ans", "true_png.png",
                                             "lies_png.bin", "a_php_png.png"}));
    // A server that maps every extension of a name (Apache's AddHandler)
    // finds one at most.
    for (const auto& e : fs::recursive_directory_iterator(dir.path() / "out")) {
        // The walk takes in every file and folder under out/, pack folders included.
        const std::string name = e.path().filename();
        EXPECT_LE(std::count(name.begin(), name.end(), '.'), 1) << name;
    }
    // Every copy, and the pack's archive, is a download; the page shows
    // only images of its own.
    const std::string page = vtest::read_file(pack / "index.html");
    for (const std::string& l : links(page)) {
        // x_php_zip.zip is the archive copy, named the same way as its folder.
        if (l.starts_with("files/") || l == "x_php_zip.zip")
            EXPECT_NE(page.find("href=\"" + l + "\" download=\""), std::string::npos) << l;
        else
            EXPECT_TRUE(l.ends_with(".png") || l.ends_with(".html") || l == "../feed.atom") << l;
    }
}

// Each case plants one thing in out/, then expects exit code 2, its message, and the whole
// temporary tree unchanged: pack/ and made/ as well as out/.
TEST(GalleryTrust, AFolderNotTheGallerysIsRefusedAndLeftAsItWas) {
    const struct {
        const char* what;
        std::function<void(const Made&)> plant;  // into out/
        std::string err;
    } cases[] = {
        {"a hand-written page",
         [](const Made& m) {
             fs::create_directory(m / "out");
             m.dir.write("out/index.html", "<p>mine</p>");
         },
         "out: holds files the gallery did not make"},
        {"an empty folder", [](const Made& m) { fs::create_directories(m / "out/keep"); },
         "out: holds files the gallery did not make"},
        {"a record of another kind",
         [](const Made& m) {
             fs::create_directory(m / "out");
             // A record file whose text is not in the gallery's format makes the whole folder
             // refused.
             m.dir.write("out/" + record, "mine\n");
         },
         "out: its .murvex-gallery is no record the gallery wrote"},
        {"a record that claims a way out",
         [](const Made& m) {
             m.copy("out");
             // A record line that points outside its folder makes the record refused, even though
             // every other line is as written.
             edit_record(m / "out", "file index.html", "file ../index.html");
         },
         "out: its .murvex-gallery is no record the gallery wrote"},
        {"a link to a record",
         [](const Made& m) {
             fs::create_directory(m / "out");
             // The link leads to a genuine record in made/, and it is still refused.
             fs::create_symlink(m / "made" / record, m / "out" / record);
         },
         "out: its .murvex-gallery is no record the gallery wrote"},
        {"a page it did not record",
         [](const Made& m) {
             m.copy("out");
             // The page drops out of the record, so the user's index.html written next stands
             // unrecorded. The error then names that page, not the folder.
             edit_record(m / "out", "file index.html", "file zz.png");
             m.dir.write("out/index.html", "<p>mine</p>");
         },
         "out/index.html: not made by the gallery, not replaced"},
    };
    for (const auto& c : cases) {
        Made m;
        c.plant(m);
        // The snapshot is taken after planting, so only what the run itself does is compared.
        const auto before = vtest::tree(m.dir.path());
        const auto r = murvex(m.dir.path(), {"--gallery", "out", "pack"});
        // 2 marks a refused folder; a run that only leaves packs out ends with 1, as the next test
        // shows.
        EXPECT_EQ(r.exit_code, 2) << c.what;
        EXPECT_NE(r.err.find("murvex: " + c.err), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(vtest::tree(m.dir.path()), before) << c.what;
    }
}

TEST(GalleryTrust, WhatStandsUnrecordedAtANameAPackNeedsIsNeverReplaced) {
    Made m;
    m.copy("out");
    m.dir.write("pack/C.VRK", "C\r\n");
    // C.VRK's copy would go to files/c_vrk.vrk, and a user's file already sits there unrecorded.
    m.dir.write("out/pack/files/c_vrk.vrk", "mine");
    fs::create_directories(m / "other");
    m.dir.write("other/D.VRK", "D\r\n");
    // An unrecorded empty folder where the second pack's folder would go.
    fs::create_directories(m / "out/other");
    const auto before = vtest::tree(m / "out");
    const auto r = murvex(m.dir.path(), {"--gallery", "out", "pack", "other"});
    // 1, not 2: the folder is still the gallery's, and only the two packs are left out.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(
        r.err.find("murvex: out/pack/files/c_vrk.vrk: not made by the gallery, not replaced\n"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("murvex: out/other: not made by the gallery, not replaced\n"),
              std::string::npos)
        << r.err;
    // Both packs left out whole; the list of packs still shows the one an
    // earlier run made, as it stands, and not the other.
    auto after = vtest::tree(m / "out");
    // The front page is left byte for byte as it was, not written again without the packs.
    EXPECT_EQ(after["index.html"], before.at("index.html"));
    EXPECT_NE(after["index.html"].find("\"pack/index.html\""), std::string::npos);
    EXPECT_EQ(after["index.html"].find("other/"), std::string::npos);
    // The record and front page are set aside, so what is compared is every file the packs own:
    // none changed, none added.
    after.erase("index.html");
    after.erase(record);
    auto kept = before;
    kept.erase("index.html");
    kept.erase(record);
    EXPECT_EQ(after, kept);
}

// Each case damages one recorded file of a copied gallery. The run must rebuild it, so out/ ends
// up equal to made/ with its record included.
TEST(GalleryTrust, WhatIsKeptFromAnEarlierRunIsCheckedAgainstTheRecord) {
    const struct {
        const char* what;
        std::function<void(const Made&)> plant;  // into out/
    } cases[] = {
        {"a full picture deleted",
         [](const Made& m) { fs::remove(m / "out/pack/full/a_vrk.png"); }},
        {"a thumbnail overwritten with text",
         [](const Made& m) { m.dir.write("out/pack/thumbs/a_vrk.png", "text"); }},
        {"a full picture replaced by a link",
         [](const Made& m) {
             fs::remove(m / "out/pack/full/a_vrk.png");
             // A link to a file outside out/ at a recorded name: the run must replace the link,
             // not write through it. The check on secret below shows whether it did.
             fs::create_symlink(m / "secret", m / "out/pack/full/a_vrk.png");
         }},
        {"a full picture replaced by a FIFO",
         [](const Made& m) {
             fs::remove(m / "out/pack/full/a_vrk.png");
             // A failed mkfifo returns from this lambda only; the run and its checks still go
             // ahead.
             ASSERT_EQ(::mkfifo((m / "out/pack/full/a_vrk.png").c_str(), 0600), 0);
         }},
        {"a copy changed",
         [](const Made& m) { m.dir.write("out/pack/files/a_vrk.vrk", "other\r\n"); }},
        {"a page changed",
         [](const Made& m) { m.dir.write("out/pack/index.html", "<p>mine</p>"); }},
        {"a thumbnail's digest unknown",
         [](const Made& m) {
             const std::string png = vtest::read_file(m / "out/pack/thumbs/a_vrk.png");
             // A record line is a path, then the file's SHA-256 in hex. With the digest changed to
             // "-", the thumbnail can no longer be checked, so it is made again.
             edit_record(m / "out", "thumbs/a_vrk.png " + con::sha256hex(png),
                         "thumbs/a_vrk.png -");
             m.dir.write("out/pack/thumbs/a_vrk.png", "text");
         }},
    };
    for (const auto& c : cases) {
        Made m;
        // Written outside out/ before the copy, so a write through the planted link would show up
        // here.
        m.dir.write("secret", "secret");
        m.copy("out");
        c.plant(m);
        const auto r = murvex(m.dir.path(), {"--gallery", "out", "pack"});
        EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
        EXPECT_EQ(vtest::tree(m / "out"), vtest::tree(m / "made")) << c.what;
        EXPECT_EQ(vtest::read_file(m / "secret"), "secret") << c.what;
    }
}

TEST(GalleryTrust, WhatAPackNoLongerNeedsAndPartFilesOfAKilledRunAreRemoved) {
    Made m;
    fs::create_directories(m / "kept");
    m.dir.write("kept/K.VRK", "K\r\n");
    // The first run records both packs; the run below names only pack.
    ASSERT_EQ(murvex(m.dir.path(), {"--gallery", "out", "pack", "kept"}).exit_code, 0);
    // With B gone, every b_vrk file becomes something the pack no longer needs.
    fs::remove(m / "pack/B.VRK");
    const std::vector<std::string> gone = {
        "out/pack/full/a_vrk.png.99999-0.part", "out/pack/files/a_vrk.vrk.12-3.part",
        "out/" + record + ".5-1.part", "out/index.html.7-0.part"};
    // Expected to stay: a part file of an unrecorded name, one with a non-numeric or missing
    // number, and part files in a folder the gallery did not make.
    const std::vector<std::string> stay = {
        "out/pack/full/mine.png.99999-0.part", "out/pack/full/a_vrk.png.x-0.part",
        "out/pack/full/a_vrk.png.part", "out/mine/a.png.1-0.part", "out/mine/index.html.1-0.part"};
    for (const auto& names : {gone, stay})
        for (const std::string& n : names) {
            fs::create_directories((m / n).parent_path());
            m.dir.write(n, "part");
        }
    // Taken before the run, so "kept", which is not given this time, can be compared afterwards.
    const auto keptpack = vtest::tree(m / "out/kept");
    const auto r = murvex(m.dir.path(), {"--gallery", "out", "pack"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const std::string& n : gone) EXPECT_FALSE(fs::exists(m / n)) << n;
    for (const std::string& n : stay) EXPECT_TRUE(fs::exists(m / n)) << n;
    for (const char* folder : {"full", "thumbs", "files"})
        for (const auto& e : fs::directory_iterator(m / "out/pack" / folder))
            EXPECT_FALSE(e.path().filename().string().starts_with("b_vrk")) << e.path();
    // The record stops naming B's files once they are removed.
    EXPECT_EQ(vtest::read_file(m / "out" / record).find("b_vrk"), std::string::npos);
    EXPECT_EQ(vtest::read_file(m / "out/pack/index.html").find("B.VRK"), std::string::npos);
    // A pack not given this time stays as it was.
    EXPECT_EQ(vtest::tree(m / "out/kept"), keptpack);
}

// A record from another version: what it says was made is made again, even
// where the files still have their recorded digests. The same record under
// this version's name keeps them: the forgery is sound.
TEST(GalleryTrust, AGalleryMadeByAnotherVersionIsMadeAgainWhole) {
    for (const bool otherversion : {true, false}) {
        Made m;
        m.copy("out");
        // The thumbnail's bytes stand in for the full picture, and the record gets their digest,
        // so a digest check alone would accept them.
        const std::string forged = vtest::read_file(m / "out/pack/thumbs/b_vrk.png");
        const std::string full = vtest::read_file(m / "out/pack/full/b_vrk.png");
        m.dir.write("out/pack/full/b_vrk.png", forged);
        edit_record(m / "out", "full/b_vrk.png " + con::sha256hex(full),
                    "full/b_vrk.png " + con::sha256hex(forged));
        // Only the version in the record's header changes; every digest stays as forged.
        if (otherversion) edit_record(m / "out", "made by murvex ", "made by murvex 0.0 was ");
        const auto r = murvex(m.dir.path(), {"--gallery", "out", "pack"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // With another version, the forged picture is made again from the pack. With this version,
        // it is kept, because its digest matches.
        EXPECT_EQ(vtest::read_file(m / "out/pack/full/b_vrk.png"), otherversion ? full : forged)
            << otherversion;
        if (otherversion) {
            EXPECT_EQ(vtest::tree(m / "out"), vtest::tree(m / "made"));
        }
    }
}

TEST(GalleryTrust, OptionsGoAnywhereBeforeTheFirstPack) {
    TempDir dir;
    fs::create_directories(dir.path() / "-dashed");
    dir.write("-dashed/A.VRK", "A\r\n");
    dir.write("-dashed/B.ANS", "B\r\n");
    const auto r =
        murvex(dir.path(), {"--gallery", "--jobs", "1", "out", "--mask=*.ANS", "--", "-dashed"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string page = vtest::read_file(dir.path() / "out/-dashed/index.html");
    // The mask *.ANS keeps B.ANS and leaves A.VRK off the page.
    EXPECT_NE(page.find("B.ANS"), std::string::npos);
    EXPECT_EQ(page.find("A.VRK"), std::string::npos);
}

}  // namespace

#endif
