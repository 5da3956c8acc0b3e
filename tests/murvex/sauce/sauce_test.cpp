// The SAUCE record: its fields read from a file's end, and what a converter
// takes from it.
#include "murvex/sauce/sauce.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/formats/readfile.h"
#include "murvex/sauce/sauce_fixture.h"
#include "murvex/sauce/saucetypes.h"
#include "murvex/sauce_record.h"
#include "support/console_fixture.h"
#include "support/run.h"

namespace {

using namespace saucetest;

// None of these files has "SAUCE" exactly 128 bytes from its end. They are the empty file, a
// picture ending in Ctrl-Z, a record one byte short, a record followed by two bytes, and 128 bytes
// whose id is "SAUCF".
TEST(Sauce, AFileWithoutARecordHasNone) {
    const std::string record = SauceRecord{}.bytes();
    for (const std::string& file :
         {std::string(), std::string("\x1b[0mjust a picture\r\n\x1a"),
          record.substr(record.size() - 127),  // too short to hold one
          // The id anywhere but 128 bytes from the end is no record.
          record + "\r\n", "SAUCF" + record.substr(record.size() - 123)}) {
        // The file sizes differ from case to case, so the size names the case that failed.
        SCOPED_TRACE(file.size());
        EXPECT_FALSE(parse(file).has_value());
    }
}

// readsound also expects no faults, nothing unused and a file size equal to the picture's. The
// flag byte holds iCE in bit 0, letter spacing in bits 1–2 and aspect in bits 3–4; spacing 2 gives
// 9 dots, and spacing 1 gives 8.
TEST(Sauce, ASoundRecordGivesItsFieldsAndTheLook) {
    struct Case {
        const char* what;
        std::function<void(SauceRecord&)> make;
        Look look;
    } cases[] = {
        {"plain ANSi", [](SauceRecord&) {}, vgalook},
        {"iCE, 9 dots, square pixels",
         [](SauceRecord& r) { r.flags = 1 | 2 << 1 | 2 << 3; },
         {80, true, 9, "IBM VGA"}},
        {"ASCII 160 wide, 8 dots, VGA50",
         [](SauceRecord& r) {
             // File type 0 takes its width from tinfo[0], here 160.
             r.filetype = 0;
             r.tinfo[0] = 160;
             r.flags = 1 << 1;
             r.font = "IBM VGA50";
         },
         {160, false, 8, "IBM VGA50"}},
        {"BinaryText: its file type is half its width",
         [](SauceRecord& r) {
             // File type 80 gives 2 × 80 = 160 columns, and flags bit 0 turns iCE on.
             r.type(5, 80, {});
             r.flags = 1;
         },
         {160, true, std::nullopt, "IBM VGA"}},
        {"PCBoard: a width, no flags or font",
         [](SauceRecord& r) {
             // File type 4 yields a width but no iCE, spacing or font.
             r.filetype = 4;
             r.font.clear();
         },
         {80, std::nullopt, std::nullopt, ""}},
        {"a bitmap gives a converter nothing",
         [](SauceRecord& r) {
             // A bitmap's tinfo values give no column count, so every part of the look is empty.
             r.type(2, 10, {640, 480, 8});
             r.font.clear();
         },
         {}},
        {"the leap day", [](SauceRecord& r) { r.date = "20000229"; }, vgalook},
        {"no date", [](SauceRecord& r) { r.date = ""; }, vgalook},
        {"comments",
         [](SauceRecord& r) {
             // Trailing spaces and NULs are dropped from the third line, and the empty second line
             // stays empty.
             r.comments = {"first line", "", std::string("third  \0\0", 9)};
         },
         vgalook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SauceRecord r;
        const std::optional<Sauce> s = readsound(r, c.make);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->version, "00");
        EXPECT_EQ(s->title, r.title);
        EXPECT_EQ(s->date, r.date);
        EXPECT_EQ(s->datatype, r.datatype);
        EXPECT_EQ(s->filetype, r.filetype);
        EXPECT_EQ(s->tinfo[0], r.tinfo[0]);
        EXPECT_EQ(s->flags, r.flags);
        std::vector<std::string> comments;
        for (const std::string& line : r.comments)
            comments.push_back(line.substr(0, line.find_last_not_of(std::string(" \0", 2)) + 1));
        EXPECT_EQ(s->comments, comments);
        expectlook(*s, c.look);
    }
}

// What other writers leave around a sound record: NULs between the Ctrl-Z
// and the comments or the record, more Ctrl-Zs, a space for a zero in the
// date, bytes after the NUL that ends the font's name. The picture still
// ends at the first Ctrl-Z, so a viewer draws nothing after it.
TEST(Sauce, WhatOtherWritersLeaveAroundTheRecordIsRead) {
    // The defaults are what a sound record yields, and a case overrides them only where the
    // writer's bytes change the result.
    struct Case {
        const char* what;
        std::function<void(SauceRecord&)> make;
        std::string date = "19940312", font = "IBM VGA";
    } cases[] = {
        {"NULs before the record", [](SauceRecord& r) { r.padding = std::string(7, '\0'); }},
        {"NULs before the comments",
         [](SauceRecord& r) {
             r.padding = std::string(300, '\0');
             r.comments = {"one"};
         }},
        {"Ctrl-Zs and NULs, after a picture ending in NULs",
         [](SauceRecord& r) {
             // readsound still expects a size that counts the picture's 3 NULs, because the
             // picture ends at the first Ctrl-Z.
             r.picture += std::string(3, '\0');
             r.padding = std::string("\x1a\x1a\0\0", 4);
         }},
        {"spaces for zeros in the date", [](SauceRecord& r) { r.date = "199905 8"; }, "19990508"},
        {"a date with them each part", [](SauceRecord& r) { r.date = "1999 5 8"; }, "19990508"},
        {"bytes after the font's NUL",
         [](SauceRecord& r) { r.font = std::string("IBM VGA50 437\0junk", 18); }, "19940312",
         "IBM VGA50 437"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SauceRecord r;
        const std::optional<Sauce> s = readsound(r, c.make);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->comments.size(), r.comments.size());
        EXPECT_EQ(s->date, c.date);
        // tinfos holds the font name, cut at its first NUL.
        EXPECT_EQ(s->tinfos, c.font);
        EXPECT_EQ(murvex::saucelook(*s).font, c.font);
    }
}

// Text is as stored, less the spaces and NULs that pad it, whatever bytes
// it holds before them.
TEST(Sauce, TextFieldsLoseOnlyTheirPadding) {
    // Only the trailing " \0" is stripped from the title. The leading space, the double space, the
    // inner NUL and \x01 all stay, leaving 13 bytes.
    SauceRecord r;
    r.title = std::string(" Two  words\0\x01 \0", 15);
    r.author = std::string(20, ' ');
    r.group = "\xb2\xdb\xb2 Group \xff";
    r.font = "IBM EGA";
    const std::optional<Sauce> s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->title, std::string(" Two  words\0\x01", 13));
    // An author made only of spaces reads as empty.
    EXPECT_EQ(s->author, "");
    EXPECT_EQ(s->group, "\xb2\xdb\xb2 Group \xff");
    EXPECT_EQ(s->tinfos, "IBM EGA");
}

// A defined data type with an unknown file type is named with "file type N"; an unknown data type
// appears alone. BinaryText gets no file type part, since its file type is a width.
TEST(Sauce, TypesInWords) {
    struct Case {
        uint8_t datatype, filetype;
        const char* words;
    } cases[] = {{0, 0, "None"},
                 {1, 1, "Character / ANSi"},
                 {1, 8, "Character / TundraDraw"},
                 {2, 13, "Bitmap / AVI"},
                 {4, 24, "Audio / IT"},
                 {5, 80, "BinaryText"},
                 {6, 0, "XBin"},
                 {8, 0, "Executable"},
                 {1, 9, "Character / file type 9"},
                 {6, 1, "XBin / file type 1"},
                 {9, 0, "data type 9"}};
    for (const Case& c : cases) {
        Sauce s;
        s.datatype = c.datatype;
        s.filetype = c.filetype;
        EXPECT_EQ(murvex::saucetype(s), c.words);
    }
}

class SauceFile : public vtest::ConsoleTest {};

// The record of a file longer than the tail, with the most comments a record
// counts; a file that cannot be read says why and gives nothing.
TEST_F(SauceFile, ReadsTheRecordAtTheEndOfTheFile) {
    // The picture is 300000 bytes, so the record must be found at the file's end and not within
    // any first block. The 255 comments are the most that the one-byte count holds.
    vtest::TempDir dir;
    SauceRecord r;
    r.picture = std::string(300'000, 'x');
    for (int i = 0; i < 255; ++i) r.comments.push_back("comment " + std::to_string(i));
    dir.write("BIG.ANS", r.bytes());
    dir.write("PLAIN.ANS", "no record here\r\n");
    murvex::PictureFile f;
    ASSERT_TRUE(murvex::readpicture((dir.path() / "BIG.ANS").c_str(), f));
    // s is a reference to f.record, so each later readpicture into f changes what s shows.
    const std::optional<Sauce>& s = f.record;
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->faults, std::vector<std::string>{});
    ASSERT_EQ(s->comments.size(), 255u);
    EXPECT_EQ(s->comments[254], "comment 254");

    // Reading a file that has no record clears the record left by the previous read.
    ASSERT_TRUE(murvex::readpicture((dir.path() / "PLAIN.ANS").c_str(), f));
    EXPECT_FALSE(s.has_value());

    // A record is set first, so the failed read must be seen to clear it. filefault then gives the
    // system's text for the missing file.
    f.record = Sauce{};
    EXPECT_FALSE(murvex::readpicture((dir.path() / "NONE.ANS").c_str(), f));
    EXPECT_FALSE(s.has_value());
    EXPECT_EQ(con::filefault(), "No such file or directory");
}

}  // namespace
