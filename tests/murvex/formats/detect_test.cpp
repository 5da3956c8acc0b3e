// What a file is taken for: a sound record's type first, then a signature,
// then the name's ending, else ANSI; what is no text picture is never ANSI.
#include "murvex/formats/detect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "murvex/formats/readfile.h"
#include "murvex/sauce_record.h"
#include "support/built.h"

namespace {

using murvex::Format;

murvex::Detected detected(const std::string& bytes, const std::string& name) {
    const std::string tail =
        bytes.substr(bytes.size() - std::min(bytes.size(), murvex::saucetailmax));
    return murvex::detect(std::string_view(bytes).substr(0, murvex::detecthead),
                          murvex::parsesauce(tail, bytes.size()), name);
}

std::string withrecord(uint8_t datatype, uint8_t filetype, const std::string& picture = "x") {
    vtest::SauceRecord r;
    r.picture = picture;
    r.type(datatype, filetype, {80, 25, 0, 0});
    if (datatype != 1) r.font.clear();
    return r.bytes();
}

TEST(FormatDetection, RecordThenSignatureThenNameThenAnsi) {
    const struct Case {
        std::string bytes, name;
        Format format;
    } cases[] = {
        {"plain text\r\n", "A.ANS", Format::ansi},
        {"plain text\r\n", "A.BIN", Format::bin},
        {"x", "a.xb", Format::xbin},
        {"x", "A.ADF", Format::adf},
        {"x", "A.IDF", Format::idf},
        {"x", "A.TND", Format::tundra},
        {"x", "A.PCB", Format::pcboard},
        {"x", "A.AVT", Format::avatar},
        {"XBIN\x1a rest", "A.ANS", Format::xbin},
        {std::string("\x18TUNDRA24", 9), "A.DAT", Format::tundra},
        {std::string("\x04"
                     "1.4",
                     4),
         "A.DAT", Format::idf},
        // The record's type wins over the name and the signature.
        {withrecord(5, 40), "A.ANS", Format::bin},
        {withrecord(6, 0), "A.ANS", Format::xbin},
        {withrecord(1, 4), "A.ANS", Format::pcboard},
        {withrecord(1, 5), "A.ANS", Format::avatar},
        {withrecord(1, 8), "A.ANS", Format::tundra},
        {withrecord(1, 1, "XBIN\x1a"), "A.BIN", Format::ansi},
        // A record of a type the format lacks is not believed.
        {withrecord(9, 0), "A.XB", Format::xbin},
        // The group's own files are ANSI, whatever they say.
        {withrecord(6, 0, "XBIN\x1a"), "WELCOME.VRK", Format::ansi},
    };
    for (const Case& c : cases) {
        const murvex::Detected d = detected(c.bytes, c.name);
        EXPECT_EQ(d.format, c.format) << c.name << ": " << c.bytes.substr(0, 12);
        EXPECT_EQ(d.other, "") << c.name;
    }
}

TEST(FormatDetection, WhatIsNoTextPictureIsNamed) {
    std::string mod(1100, '\0');
    mod.replace(1080, 4, "M.K.");
    std::string s3m(64, '\0');
    s3m.replace(44, 4, "SCRM");
    std::string exe("MZ\x10\x00\x02\x00\x00\x00\x04\x00", 10);
    exe.resize(64, '\0');
    const struct Case {
        std::string bytes, name, said;
    } cases[] = {
        {"\x89PNG\r\n\x1a\nrest", "A.ANS", "a PNG image"},
        {"GIF89a....", "A.VRK", "a GIF image"},
        {"\xff\xd8\xff\xe0", "A.BIN", "a JPEG image"},
        {"\r\n!|1K\r\n!|c0F", "A.ANS", "a RIPscrip file"},
        {exe, "A.ANS", "a program"},
        {"\x7f"
         "ELF\x02\x01",
         "A.ANS", "a program"},
        {mod, "A.ANS", "a tracker module"},
        {s3m, "A.ANS", "a tracker module"},
        {"Extended Module: tune", "A.ANS", "a tracker module"},
        {withrecord(2, 10), "A.ANS", "a PNG image"},
        {withrecord(1, 3), "A.ANS", "a RIPscrip file"},
        {withrecord(4, 0), "A.ANS", "a MOD sound file"},
        {withrecord(8, 0), "A.ANS", "a program"},
    };
    for (const Case& c : cases) EXPECT_EQ(detected(c.bytes, c.name).other, c.said) << c.said;
    // Text that merely starts with those letters is a picture.
    for (const std::string text : {"MZ is the start of a line\r\n", "GIF? no\r\n", "!x|\r\n"})
        EXPECT_EQ(detected(text, "A.ANS").other, "") << text;
}

// The picture's bytes end before the Ctrl-Z, its padding and the record.
TEST(FormatDetection, PictureBytesLeaveTheRecordOut) {
    vtest::SauceRecord r;
    r.picture = "XBIN\x1a\x1a\0";
    r.padding = std::string(10, '\0');
    r.comments = {"a comment"};
    const std::string file = r.bytes();
    const std::string tail = file.substr(file.size() - std::min(file.size(), murvex::saucetailmax));
    EXPECT_EQ(murvex::picturebytes(file, murvex::parsesauce(tail, file.size())),
              std::string_view(r.picture));
    EXPECT_EQ(murvex::picturebytes("no record", std::nullopt), "no record");
}

// The shell's completion offers every ending detect knows a format by, so
// that a format named here and not there fails.
TEST(FormatDetection, CompletionOffersEveryFormatsEnding) {
    std::ifstream in(std::string(SOURCE_DIR) + "/completion/murvex");
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(script, m, std::regex("\n_vork_pictures='([^']*)'")))
        << "no _vork_pictures list in completion/murvex";
    std::set<std::string> offered;
    std::istringstream words(m[1].str());
    for (std::string w; words >> w;) offered.insert("." + w);
    const std::vector<std::string_view> endings = murvex::formatendings();
    ASSERT_FALSE(endings.empty());
    for (const std::string_view e : endings) EXPECT_TRUE(offered.contains(std::string(e))) << e;
    // An ending offered is either ANSI's own or a format's.
    for (const char* ansi : {".vrk", ".ans", ".asc", ".ice", ".nfo", ".diz"}) offered.erase(ansi);
    EXPECT_EQ(offered, std::set<std::string>(endings.begin(), endings.end()));
}

}  // namespace
