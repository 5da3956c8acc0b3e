// The gallery's record read back as written, and refused whole when any line
// is not one the gallery writes: a path it would never give (a way out, a
// hidden name, a second extension) must never become one it may replace or
// remove.
#include "murvex/gallery/record.h"

#include <gtest/gtest.h>

#include <string>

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
    for (const std::string& text : refused) EXPECT_FALSE(readrecord(text)) << text;
    EXPECT_TRUE(readrecord(head + "folder a-b_c\nfile a-b_c/x_1.png -\n"));
}

}  // namespace
