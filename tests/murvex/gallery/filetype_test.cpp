// What a pack's file is published as: the scene's formats and images whose
// bytes agree keep their extension, anything else and anything that opens
// like markup becomes .bin; and every extension kept is one Debian's
// /etc/mime.types (the table Apache and nginx ship alike) maps to nothing a
// browser runs.
#include "murvex/gallery/filetype.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using murvex::possibleexts;
using murvex::publishedext;
using namespace std::string_literals;

TEST(FileType, SceneFormatsAndTrueImagesKeepTheirExtensionAndNothingElse) {
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, gif = "GIF89a\x10\0",
                      jpg = "\xff\xd8\xff\xe0";
    const struct {
        std::string ext, head, published;
    } cases[] = {
        {"ANS", "\x1b[0;1;34mhello", "ans"},
        {"vrk", "plain text\r\n", "vrk"},
        {"DIZ", "", "diz"},
        {"NFO", "  < ascii > art", "nfo"},
        {"ANS", "<3 to the crew", "ans"},
        {"ANS", "text <html> later", "ans"},
        // Pages, images a browser runs script in, code a server runs.
        {"HTM", "\x1b[0mnot even markup", "bin"},
        {"SVG", "<svg onload=alert(1)>", "bin"},
        {"PHP", "<?php system($_GET['c']); ?>", "bin"},
        {"XML", "<?xml version='1.0'?>", "bin"},
        {"JS", "alert(1)", "bin"},
        {"", "", "bin"},
        // A scene name over bytes a server or browser would sniff as markup.
        {"ANS", "<!DOCTYPE html><script>", "bin"},
        {"ANS", " \t\r\n\f<html>", "bin"},
        {"ASC", "<script>alert(1)</script>", "bin"},
        {"NFO", "\xef\xbb\xbf<svg>", "bin"},
        {"DIZ", "<?xml", "bin"},
        {"XB", "<!-- -->", "bin"},
        {"BIN", "</p>", "bin"},
        {"VRK", "<B>", "bin"},
        // Images by their signature.
        {"PNG", png, "png"},
        {"GIF", gif, "gif"},
        {"GIF", "GIF87a", "gif"},
        {"JPG", jpg, "jpg"},
        {"PNG", gif, "bin"},
        {"GIF", "GIF90a", "bin"},
        {"JPG", "<html>\xff\xd8\xff", "bin"},
        {"PNG", "\x89PNG", "bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(publishedext(c.ext, c.head), c.published) << c.ext << " " << c.head;
}

TEST(FileType, TheExtensionsAFileMayBePublishedUnder) {
    EXPECT_EQ(possibleexts("ANS"), (std::vector<std::string>{"ans", "bin"}));
    EXPECT_EQ(possibleexts("png"), (std::vector<std::string>{"png", "bin"}));
    EXPECT_EQ(possibleexts("BIN"), std::vector<std::string>{"bin"});
    for (const std::string ext :
         {"htm", "html", "shtml", "svg", "svgz", "xml", "xhtml", "xsl", "php", "phtml",    "pl",
          "py",  "cgi",  "asp",   "jsp", "js",   "mjs", "css",   "swf", "pdf", "htaccess", ""})
        EXPECT_EQ(possibleexts(ext), std::vector<std::string>{"bin"}) << ext;
}

// A pack's archive keeps its format's extension only when its bytes are
// that format's; a tar.gz, or anything else, is bytes to download.
TEST(FileType, APacksArchiveIsPublishedByItsSignature) {
    const struct {
        std::string head, ext;
    } cases[] = {
        {std::string("PK\x03\x04", 4) + "rest", "zip"},
        {std::string("PK\x05\x06", 4), "zip"},
        {"7z\xbc\xaf\x27\x1c", "7z"},
        {"Rar!\x1a\x07\x01", "rar"},
        {"\x1f\x8b\x08", "bin"},
        {"<html>PK\x03\x04", "bin"},
        {"PK", "bin"},
        {"", "bin"},
    };
    for (const auto& c : cases) EXPECT_EQ(murvex::archiveext(c.head), c.ext) << c.head;
}

TEST(FileType, EveryExtensionKeptIsOneServersSendAsBytesOrAPlainType) {
    std::ifstream in("/etc/mime.types");
    ASSERT_TRUE(in) << "/etc/mime.types is missing: scripts/setup.sh installs media-types";
    const std::set<std::string> harmless = {
        "application/octet-stream", "image/png", "image/gif", "image/jpeg", "text/plain",
        "application/pgp-keys"};
    int kept = 0, lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string type, ext;
        words >> type;
        ++lines;
        while (words >> ext) {
            if (ext == "bin") {
                EXPECT_EQ(type, "application/octet-stream");
            }
            if (possibleexts(ext).front() == "bin") continue;
            ++kept;
            EXPECT_EQ(harmless.count(type), 1u) << ext << " is kept, and served as " << type;
        }
    }
    EXPECT_GT(lines, 1000);
    // png, gif, jpg, jpe and asc are in the table: the test saw them.
    EXPECT_EQ(kept, 5);
}

}  // namespace
