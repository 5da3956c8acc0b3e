// The gallery's record read back as written, and refused whole when any line
// is not one the gallery writes: a path it would never give (a way out, a
// hidden name, a second extension) must never become one it may replace or
// remove.
#include "murvex/gallery/record.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using murvex::readrecord;
using murvex::Record;
using murvex::writerecord;

const std::string digest(64, 'a');

TEST(GalleryRecord, ReadBackAsWritten) {
    Record r;
    r.madeby = "murvex 1.0 gallery 1: --export --mode text";
    r.folders = {"art", "art/full"};
    r.files = {{"index.html", digest}, {"art/full/a_vrk.png", ""}, {"art/files/a_vrk.vrk", digest}};
    const std::string text = writerecord(r);
    EXPECT_EQ(text,
              "murvex gallery record 1\nmade by murvex 1.0 gallery 1: --export --mode text\n"
              "folder art\nfolder art/full\nfile art/files/a_vrk.vrk " +
                  digest + "\nfile art/full/a_vrk.png -\nfile index.html " + digest + "\n");
    const auto back = readrecord(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->madeby, r.madeby);
    EXPECT_EQ(back->folders, r.folders);
    EXPECT_EQ(back->files, r.files);
}

// What the front page says of a pack, whatever bytes its name and group
// hold, comes back as written.
TEST(GalleryRecord, PacksReadBackAsWritten) {
    Record r;
    r.madeby = "murvex";
    r.folders = {"a_zip", "b"};
    r.packs["a_zip"] = {"a \"<b>\n\x01.zip", 3,          "20180704", "a_zip/thumbs/x.png",
                        "a_zip/a_zip.zip",   "Grp \xff", digest};
    r.packs["b"] = {"b", 0, "", "", "", "", ""};
    const auto back = readrecord(writerecord(r));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->packs.size(), 2u);
    for (const auto& [dir, p] : r.packs) {
        const murvex::RecordPack& q = back->packs.at(dir);
        EXPECT_EQ(std::tie(q.name, q.pictures, q.day, q.cover, q.archive, q.group, q.source),
                  std::tie(p.name, p.pictures, p.day, p.cover, p.archive, p.group, p.source))
            << dir;
    }
}

// The pieces the pages by artist, group and year list come back as
// written, after their pack's line, whatever bytes their credits hold.
TEST(GalleryRecord, PiecesReadBackAsWritten) {
    Record r;
    r.madeby = "murvex";
    r.folders = {"a", "b"};
    r.packs["a"] = {"a", 2, "", "", "", "", ""};
    r.packs["a"].pieces = {
        {"x_ans", "a/thumbs/x_ans.png", "X.ANS", "T \"<", "a & b/c", "G\xff", "19960101"},
        {"y_png", "a/files/y_png.png", "sub/Y.png", "", "", "", ""}};
    r.packs["b"] = {"b", 0, "", "", "", "", ""};
    const auto back = readrecord(writerecord(r));
    ASSERT_TRUE(back);
    const auto& pieces = back->packs.at("a").pieces;
    ASSERT_EQ(pieces.size(), 2u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const murvex::RecordPiece &p = r.packs["a"].pieces[i], &q = pieces[i];
        EXPECT_EQ(std::tie(q.file, q.shown, q.name, q.title, q.author, q.group, q.day),
                  std::tie(p.file, p.shown, p.name, p.title, p.author, p.group, p.day));
    }
    EXPECT_TRUE(back->packs.at("b").pieces.empty());
}

TEST(GalleryRecord, AnyLineNotTheGallerysRefusesTheWhole) {
    const std::string head = "murvex gallery record 1\nmade by murvex\n";
    const std::string refused[] = {
        "",
        "murvex gallery record 2\nmade by murvex\n",
        "murvex gallery record 1\n",
        head + "file a.png " + digest,  // no newline at the end
        head + "file ../x.png " + digest + "\n",
        head + "file a/../b.png " + digest + "\n",
        head + "file /etc/passwd " + digest + "\n",
        head + "file .htaccess " + digest + "\n",
        head + "file a.php.png " + digest + "\n",
        head + "file A.png " + digest + "\n",
        head + "file a//b.png " + digest + "\n",
        head + "file a b.png " + digest + "\n",
        head + "file a.png " + std::string(63, 'a') + "\n",
        head + "file a.png " + std::string(64, 'A') + "\n",
        head + "file a.png\n",
        head + "folder ..\n",
        head + "folder a/.x\n",
        head + "link a.png " + digest + "\n",
    };
    // A pack's line: its folder one recorded, its files inside it, its
    // text hex, its date and count digits.
    const std::string folder = head + "folder p\n";
    const std::string pack[] = {
        folder + "pack q 1 - - - 61 -\n",                       // no such folder
        head + "pack p 1 - - - 61 -\n",                         // before its folder
        folder + "pack p 1 - ../x.png - 61 -\n",                // a cover outside
        folder + "pack p 1 - q/x.png - 61 -\n",                 // another pack's
        folder + "pack p 1 - - p/a.php.zip 61 -\n",             // a second extension
        folder + "pack p x - - - 61 -\n",                       // a count not digits
        folder + "pack p 1 2018 - - 61 -\n",                    // a date too short
        folder + "pack p 1 - - - 6 -\n",                        // odd hex
        folder + "pack p 1 - - - 6G -\n",                       // not hex
        folder + "pack p 1 - - - - -\n",                        // no name
        folder + "pack p 1 - - - 61 - x\n",                     // a source no digest
        folder + "pack p 1 - - - 61 - - x\n",                   // a field more
        folder + "pack p 1 - - - 61 -\npack p 1 - - - 61 -\n",  // twice
    };
    // A piece's line: after its pack's, its image inside that pack's folder,
    // its name a safe one, its name and credits hex.
    const std::string packed = folder + "pack p 1 - - - 61 -\n";
    const std::string piece[] = {
        folder + "piece p x p/t.png 61 - - - -\n",      // before its pack
        packed + "piece q x p/t.png 61 - - - -\n",      // no such pack
        packed + "piece p x ../t.png 61 - - - -\n",     // its image outside
        packed + "piece p x q/t.png 61 - - - -\n",      // another pack's
        packed + "piece p x - 61 - - - -\n",            // no image
        packed + "piece p x.y p/t.png 61 - - - -\n",    // a name with a dot
        packed + "piece p ../x p/t.png 61 - - - -\n",   // a name with a way out
        packed + "piece p x p/t.png - - - - -\n",       // no name
        packed + "piece p x p/t.png 61 3c - - 1996\n",  // a date too short
        packed + "piece p x p/t.png 61 - 6 - -\n",      // odd hex
        packed + "piece p x p/t.png 61 - - - - -\n",    // a field more
    };
    for (const std::string& text : piece) EXPECT_FALSE(readrecord(text)) << text;
    EXPECT_TRUE(readrecord(packed + "piece p x_ans p/t.png 61 3c 61 - 19960101\n"));
    for (const std::string& text : refused) EXPECT_FALSE(readrecord(text)) << text;
    for (const std::string& text : pack) EXPECT_FALSE(readrecord(text)) << text;
    // Two folders claimed by one pack: which is its own?
    EXPECT_FALSE(readrecord(head + "folder p\nfolder q\npack p 1 - - - 61 - " + digest +
                            "\npack q 1 - - - 61 - " + digest + "\n"));
    EXPECT_TRUE(readrecord(folder + "pack p 1 20180704 p/t.png p/p.zip 61 62 " + digest + "\n"));
    // An older version's line, which claims its folder for no pack.
    const auto older = readrecord(folder + "pack p 1 20180704 p/t.png p/p.zip 61 62\n");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->packs.at("p").source, "");
    EXPECT_TRUE(readrecord(head + "folder a-b_c\nfile a-b_c/x_1.png -\n"));
}

}  // namespace
