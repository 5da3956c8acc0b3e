// Which pack each folder of a gallery is, as a user runs it: packs whose
// names fold to one folder name never replace each other, whatever the order
// of the runs; the gallery's own folder is never read as a pack or as a
// pack's folder; a pack given twice is one pack; a pack's folder deleted by
// hand leaves the front page; a record too large to read is refused unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "murvex/gallery/gallery_run.h"
#include "support/run.h"
#include "support/tree.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::murvex;
using vtest::TempDir;

const std::string record = ".murvex-gallery";

// A directory pack at `rel` holding one picture named `piece`.
void pack(const TempDir& dir, const std::string& rel, const std::string& piece) {
    fs::create_directories(dir.path() / rel);
    dir.write(rel + "/" + piece, piece + "\r\n");
}

// The pack folder under `out` whose page names `piece`; "" for none, "two"
// for more than one.
std::string folderof(const fs::path& out, const std::string& piece) {
    std::string found;
    for (const auto& e : fs::directory_iterator(out)) {
        if (!e.is_directory() || !fs::exists(e.path() / "index.html")) continue;
        if (vtest::read_file(e.path() / "index.html").find(">" + piece + "<") == std::string::npos)
            continue;
        found = found.empty() ? e.path().filename().string() : "two";
    }
    return found;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(GalleryClaims, PacksOfOneFoldedNameNeverReplaceEachOther) {
    const struct {
        std::string first, second;
    } cases[] = {{"2023/best", "2024/best"}, {"a.b", "a_b"}, {"Best", "best"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " then " + c.second);
        TempDir dir;
        pack(dir, c.first, "ONE.VRK");
        pack(dir, c.second, "TWO.VRK");
        // Each in a run of its own, then the first again: in either order,
        // each keeps the folder it was given.
        std::map<std::string, std::string> folders;  // by the piece each shows
        for (const std::string& p : {c.first, c.second, c.first, c.second}) {
            const auto r = murvex(dir.path(), {"--gallery", "out", p});
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const std::string piece = p == c.first ? "ONE.VRK" : "TWO.VRK";
            folders.try_emplace(piece, folderof(dir.path() / "out", piece));
            for (const auto& [shown, folder] : folders) {
                EXPECT_NE(folder, "") << shown;
                EXPECT_EQ(folderof(dir.path() / "out", shown), folder) << shown << " after " << p;
            }
        }
        EXPECT_NE(folders["ONE.VRK"], folders["TWO.VRK"]);
        const std::string index = vtest::read_file(dir.path() / "out/index.html");
        EXPECT_EQ(count(index, "<li>"), 2u) << index;
        // Both given in one run: the same folders again.
        const auto before = vtest::tree(dir.path() / "out");
        const auto r = murvex(dir.path(), {"--gallery", "out", c.second, c.first});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(vtest::tree(dir.path() / "out"), before);
    }
}

TEST(GalleryClaims, TheGallerysOwnFolderIsNeverReadAsAPack) {
    TempDir dir;
    pack(dir, "art", "A.VRK");
    dir.write("art/B.VRK", "B\r\n");
    // Written inside the pack it shows, run after run: the same files.
    std::map<std::string, std::string> first;
    for (int run = 0; run < 3; ++run) {
        const auto r = murvex(dir.path() / "art", {"--gallery", "www", "."});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto made = vtest::tree(dir.path() / "art/www");
        if (run == 0) first = made;
        EXPECT_EQ(made, first) << "run " << run;
    }
    for (const auto& [name, what] : first) EXPECT_EQ(name.find("www"), std::string::npos) << name;
    EXPECT_EQ(folderof(dir.path() / "art/www", "A.VRK"), "_");

    // The folder itself, anything inside it, and it under another name.
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "site", "art"}).exit_code, 0);
    fs::create_directory_symlink("site", dir.path() / "link");
    const auto before = vtest::tree(dir.path() / "site");
    for (const std::string p : {"site", "site/art", "./site/", "link", "site/art/files"}) {
        const auto r = murvex(dir.path(), {"--gallery", "site", p});
        EXPECT_EQ(r.exit_code, 1) << p;
        EXPECT_EQ(r.err,
                  "murvex: " + p +
                      ": the gallery's own folder site, or inside it; never read as a pack\n")
            << p;
        auto after = vtest::tree(dir.path() / "site");
        // The front page is written again, as it was.
        EXPECT_EQ(after, before) << p;
    }
}

TEST(GalleryClaims, APackGivenTwiceIsOnePack) {
    TempDir dir;
    pack(dir, "art", "A.ANS");
    dir.write("art/CUT.ADF", "\x01");  // no picture: named once, as one pack's
    fs::create_directory_symlink("art", dir.path() / "same");
    const auto r = murvex(dir.path(), {"--gallery", "out", "art", "./art/", "same", "art"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(count(r.err, "CUT.ADF"), 1u) << r.err;
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(dir.path() / "out"))
        if (e.is_directory()) folders.push_back(e.path().filename());
    EXPECT_EQ(folders, std::vector<std::string>{"art"});
    EXPECT_EQ(count(vtest::read_file(dir.path() / "out/index.html"), "<li>"), 1u);
}

TEST(GalleryClaims, APackFolderDeletedByHandLeavesTheFrontPage) {
    TempDir dir;
    pack(dir, "a", "A.VRK");
    pack(dir, "b", "B.VRK");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "a", "b"}).exit_code, 0);
    fs::remove_all(dir.path() / "out/b");
    auto r = murvex(dir.path(), {"--gallery", "out", "a"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string index = vtest::read_file(dir.path() / "out/index.html");
    EXPECT_NE(index.find("href=\"a/index.html\""), std::string::npos) << index;
    EXPECT_EQ(index.find("b/index.html"), std::string::npos) << index;
    EXPECT_EQ(vtest::read_file(dir.path() / "out" / record).find(" b/"), std::string::npos);
    // Its name is free again, for another pack of that name.
    pack(dir, "other/b", "C.VRK");
    r = murvex(dir.path(), {"--gallery", "out", "other/b"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(folderof(dir.path() / "out", "C.VRK"), "b");
    // A pack's page deleted, its folder left: no link to a page not there.
    fs::remove(dir.path() / "out/a/index.html");
    r = murvex(dir.path(), {"--gallery", "out", "other/b"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(vtest::read_file(dir.path() / "out/index.html").find("a/index.html"),
              std::string::npos);
}

TEST(GalleryClaims, ARecordTooLargeToReadIsRefusedUnread) {
    TempDir dir;
    pack(dir, "a", "A.VRK");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "a"}).exit_code, 0);
    // A sound record's start, then more than a record may hold: a sparse
    // tail, so the test writes little.
    fs::resize_file(dir.path() / "out" / record, (48u << 20) + 1);
    const std::string front = vtest::read_file(dir.path() / "out/index.html");
    const auto r = murvex(dir.path(), {"--gallery", "out", "a"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err,
              "murvex: out: its .murvex-gallery is no record the gallery wrote (no ordinary "
              "file, or more than the 48 MiB it writes); not read\n");
    EXPECT_EQ(fs::file_size(dir.path() / "out" / record), (48u << 20) + 1);
    EXPECT_EQ(vtest::read_file(dir.path() / "out/index.html"), front);
}

// Nor is one written: a run whose record would pass the most stops before
// the pack, and says why.
TEST(GalleryClaims, ARecordIsNeverWrittenLargerThanItIsRead) {
    TempDir dir;
    pack(dir, "a", "A.VRK");
    pack(dir, "b", "B.VRK");
    ASSERT_EQ(murvex(dir.path(), {"--gallery", "out", "a"}).exit_code, 0);
    // Lines of a folder the record holds, up to 100 bytes short of the most.
    std::string text = vtest::read_file(dir.path() / "out" / record) + "folder big\n";
    const std::string digest(64, 'a');
    const std::size_t full = (48u << 20) - 100;
    for (std::size_t i = 0; full - text.size() >= 300; ++i)
        text += "file big/f" + std::to_string(i) + ".png " + digest + "\n";
    // The last line's name as long as makes the record that size: the
    // line's other bytes are 80.
    text += "file big/g" + std::string(full - text.size() - 80, 'x') + ".png " + digest + "\n";
    ASSERT_EQ(text.size(), full);
    dir.write("out/" + record, text);
    auto before = vtest::tree(dir.path() / "out");
    before.erase(record);
    const auto r = murvex(dir.path(), {"--gallery", "out", "b"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "murvex: out/.murvex-gallery: it would hold more than 48 MiB; no more packs go into "
              "this folder (make another gallery for them)\n");
    // The record as it was, its lines perhaps put in order; nothing else
    // written.
    EXPECT_EQ(fs::file_size(dir.path() / "out" / record), full);
    auto after = vtest::tree(dir.path() / "out");
    after.erase(record);
    EXPECT_EQ(after, before);
}

}  // namespace

#endif
