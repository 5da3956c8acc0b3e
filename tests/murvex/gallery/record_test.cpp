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
