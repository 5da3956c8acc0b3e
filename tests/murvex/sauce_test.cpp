// The SAUCE record: its fields read from a file's end, every malformed field
// reported and left unused, and what a converter takes from it.
#include "murvex/sauce/sauce.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/sauce/saucetypes.h"
#include "sauce_record.h"
#include "support/console_fixture.h"
#include "support/run.h"

namespace {

using murvex::Sauce;
using murvex::SauceLook;
using vtest::SauceRecord;

// Hands parsesauce at most saucetailmax bytes from the file's end, with the file's full size
// passed alongside, since for a long file the tail alone does not hold every byte.
std::optional<Sauce> parse(const std::string& file) {
    // Taking the smaller size keeps substr's start from going below zero: a 300-byte file gives n
    // = 300, so the whole file is passed from offset 0.
    const std::size_t n = std::min(file.size(), murvex::saucetailmax);
    return murvex::parsesauce(std::string_view(file).substr(file.size() - n), file.size());
}

// The file of a sound record changed by make.
std::string made(SauceRecord& r, const std::function<void(SauceRecord&)>& make) {
    // make changes r in place before its bytes are built, so the caller can later compare the
    // parsed fields against r's changed members.
    make(r);
    return r.bytes();
}

// That file read, where it must be found whole and without a fault: the
// picture's size as the record was made.
std::optional<Sauce> readsound(SauceRecord& r, const std::function<void(SauceRecord&)>& make) {
    // A failed parse skips the checks and returns nullopt, which callers then catch with
    // ASSERT_TRUE.
    std::optional<Sauce> s = parse(made(r, make));
    if (s) {
        EXPECT_EQ(s->faults, std::vector<std::string>{});
        EXPECT_EQ(s->unused, 0u);
        // The size read must equal the picture alone, even when the record is preceded by padding
        // NULs or extra Ctrl-Zs.
        EXPECT_EQ(s->filesize, r.picture.size());
    }
    return s;
}

// The look a converter is expected to get: nullopt means the record gives nothing for that item,
// and an empty font means none is named.
struct Look {
    std::optional<int> columns;
    std::optional<bool> ice;
    std::optional<int> spacing;
    std::string font;
};

// What an ordinary ANSi's record gives a converter.
const Look vgalook = {80, false, std::nullopt, "IBM VGA"};

// Compares field by field, so a failure names the one field of the look that differs.
void expectlook(const Sauce& s, const Look& want) {
    const SauceLook got = murvex::saucelook(s);
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.ice, want.ice);
    EXPECT_EQ(got.spacing, want.spacing);
    EXPECT_EQ(got.font, want.font);
}

// Cases: an empty file, a picture with no record, the record's last 127 bytes, a whole record
// moved two bytes from the end, and a 128-byte block whose id ends in the wrong letter.
TEST(Sauce, AFileWithoutARecordHasNone) {
    const std::string record = SauceRecord{}.bytes();
    for (const std::string& file :
         {std::string(), std::string("\x1b[0mjust a picture\r\n\x1a"),
          record.substr(record.size() - 127),  // too short to hold one
          // The id anywhere but 128 bytes from the end is no record.
          record + "\r\n", "SAUCF" + record.substr(record.size() - 123)}) {
        // Traced by size, since the files hold unprintable bytes; the five sizes all differ.
        SCOPED_TRACE(file.size());
        EXPECT_FALSE(parse(file).has_value());
    }
}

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
             // File type 0 of Character takes its width from tinfo[0], here 160.
             r.filetype = 0;
             r.tinfo[0] = 160;
             // 1 << 1 sets the spacing field to 1, which gives 8 dots; bit 0 stays clear, so ice
             // is false rather than unset.
             r.flags = 1 << 1;
             r.font = "IBM VGA50";
         },
         {160, false, 8, "IBM VGA50"}},
        {"BinaryText: its file type is half its width",
         [](SauceRecord& r) {
             // File type 80 gives a width of 2 × 80 = 160 columns.
             r.type(5, 80, {});
             // Only the iCE bit is set; with the spacing bits left at zero, spacing comes back as
             // nullopt.
             r.flags = 1;
         },
         {160, true, std::nullopt, "IBM VGA"}},
        {"PCBoard: a width, no flags or font",
         [](SauceRecord& r) {
             // PCBoard takes no font, so the font is cleared here; otherwise it would be reported,
             // as the RIP case below shows.
             r.filetype = 4;
             r.font.clear();
         },
         {80, std::nullopt, std::nullopt, ""}},
        {"a bitmap gives a converter nothing",
         [](SauceRecord& r) {
             // A bitmap's own sizes give a converter none of the four items, so the expected look
             // is all empty.
             r.type(2, 10, {640, 480, 8});
             r.font.clear();
         },
         {}},
        {"the leap day", [](SauceRecord& r) { r.date = "20000229"; }, vgalook},
        {"no date", [](SauceRecord& r) { r.date = ""; }, vgalook},
        {"comments",
         [](SauceRecord& r) {
             // The third line carries trailing spaces and NULs that the parser drops; the expected
             // list below is trimmed the same way.
             r.comments = {"first line", "", std::string("third  \0\0", 9)};
         },
         vgalook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so changes from one case never reach the next.
        SauceRecord r;
        const std::optional<Sauce> s = readsound(r, c.make);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->version, "00");
        EXPECT_EQ(s->title, r.title);
        EXPECT_EQ(s->date, r.date);
        EXPECT_EQ(s->datatype, r.datatype);
        EXPECT_EQ(s->filetype, r.filetype);
        // Only the first type-info word is compared.
        EXPECT_EQ(s->tinfo[0], r.tinfo[0]);
        EXPECT_EQ(s->flags, r.flags);
        // Trims trailing spaces and NULs: "third  \0\0" ends at index 4, giving "third". An empty
        // line finds npos, and npos + 1 wraps to 0, so it stays empty.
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
    struct Case {
        const char* what;
        std::function<void(SauceRecord&)> make;
        // The expected date and font, when a case leaves them as written.
        std::string date = "19940312", font = "IBM VGA";
    } cases[] = {
        {"NULs before the record", [](SauceRecord& r) { r.padding = std::string(7, '\0'); }},
        {"NULs before the comments",
         [](SauceRecord& r) {
             // 300 NULs sit between the Ctrl-Z and the comment block.
             r.padding = std::string(300, '\0');
             r.comments = {"one"};
         }},
        {"Ctrl-Zs and NULs, after a picture ending in NULs",
         [](SauceRecord& r) {
             // The three NULs come before the first Ctrl-Z, so they are part of the picture and
             // are counted in the size that readsound checks.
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

// A fault hides none of the others: a comment count that cannot be right
// leaves the file size and the Ctrl-Z still checked, before the record.
TEST(Sauce, EveryFaultIsReported) {
    // One record with three bad fields: 4 picture bytes, a size of 9, 200 comment lines, and 30
    // February.
    SauceRecord r;
    r.picture = "tiny";
    r.filesize = 9;
    r.commentlines = 200;
    r.date = "19940230";
    std::optional<Sauce> s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    // Faults come in this order: comments, then file size, then date.
    EXPECT_EQ(s->faults,
              (std::vector<std::string>{
                  "the record counts 200 comment lines, a block that would start 12800 bytes "
                  "before the file's start",
                  "the file size is given as 9 bytes, but 4 come before the record",
                  "the date \"19940230\" is no day of the calendar"}));
    // unused collects one bit for each field dropped because of its fault.
    EXPECT_EQ(s->unused, murvex::sauce_comments | murvex::sauce_filesize | murvex::sauce_date);

    // The date is now valid; the missing Ctrl-Z adds a fault of its own, placed between the
    // comment fault and the size fault.
    r.ctrlz = false;
    r.filesize = 5;
    r.date = "19940228";
    s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->faults.size(), 3u) << testing::PrintToString(s->faults);
    EXPECT_EQ(s->faults[1], "no Ctrl-Z before the record: a viewer shows the record as text");
    // Only the four picture bytes come before the record, so a size of 5 is still wrong.
    EXPECT_EQ(s->faults[2], "the file size is given as 5 bytes, but 4 come before the record");
}

// Text is as stored, less the spaces and NULs that pad it, whatever bytes
// it holds before them.
TEST(Sauce, TextFieldsLoseOnlyTheirPadding) {
    SauceRecord r;
    // The leading space and the inner NUL and \x01 are kept; only the trailing " \0" is padding.
    r.title = std::string(" Two  words\0\x01 \0", 15);
    // A field made of nothing but padding reads as empty.
    r.author = std::string(20, ' ');
    r.group = "\xb2\xdb\xb2 Group \xff";
    r.font = "IBM EGA";
    const std::optional<Sauce> s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->title, std::string(" Two  words\0\x01", 13));
    EXPECT_EQ(s->author, "");
    EXPECT_EQ(s->group, "\xb2\xdb\xb2 Group \xff");
    EXPECT_EQ(s->tinfos, "IBM EGA");
}

// Each case must give exactly one fault, starting with the given words, together with its unused
// bits and the look that remains.
TEST(Sauce, MalformedFieldsAreReportedAndNotUsed) {
    using namespace murvex;
    struct Case {
        std::string what;
        std::function<void(SauceRecord&)> make;
        std::string fault;  // the words the fault starts with
        unsigned unused;
        Look look;
    };
    std::vector<Case> cases = {
        {"another version",
         [](SauceRecord& r) { r.version = "01"; },
         "the version is \"01\", not \"00\"",
         sauce_all,
         {}},
        {"a comment block before the file's start",
         [](SauceRecord& r) {
             // The size matches the four bytes, so only the comment count is at fault.
             r.picture = "tiny";
             r.filesize = 4;
             r.commentlines = 200;
         },
         "the record counts 200 comment lines, a block that would start 12800 bytes before",
         sauce_comments, vgalook},
        {"a comment block without its id",
         [](SauceRecord& r) {
             r.comments = {"a line"};
             r.comntid = false;
         },
         "the record counts 1 comment line, but no \"COMNT\" block", sauce_comments, vgalook},
        {"a file size that disagrees",
         [](SauceRecord& r) {
             r.picture = "0123456789abcdef";
             r.filesize = 99;
         },
         "the file size is given as 99 bytes, but 16 come before the record", sauce_filesize,
         vgalook},
        {"no Ctrl-Z", [](SauceRecord& r) { r.ctrlz = false; }, "no Ctrl-Z before the record", 0,
         vgalook},
        {"NULs but no Ctrl-Z: the NULs are the picture's",
         [](SauceRecord& r) {
             // The five NULs are counted in the size as picture bytes, so the missing Ctrl-Z is
             // the only fault and no field goes unused.
             r.ctrlz = false;
             r.padding = std::string(5, '\0');
             r.filesize = static_cast<uint32_t>(r.picture.size() + 5);
         },
         "no Ctrl-Z before the record", 0, vgalook},
        {"NULs past the bytes read",
         [](SauceRecord& r) { r.padding = std::string(murvex::saucetailmax, '\0'); },
         "NULs or Ctrl-Zs fill the 20422 bytes read before the record", sauce_filesize, vgalook},
        {"no width",
         [](SauceRecord& r) { r.tinfo[0] = 0; },
         "the width is 0 columns",
         sauce_columns,
         {std::nullopt, false, std::nullopt, "IBM VGA"}},
        {"wider than the interpreter's grid",
         [](SauceRecord& r) { r.tinfo[0] = 256; },
         "the width, 256 columns, is more than the 255",
         sauce_columns,
         {std::nullopt, false, std::nullopt, "IBM VGA"}},
        {"BinaryText of no width",
         [](SauceRecord& r) {
             // File type 0 gives a width of 0, the same way file type 80 gave 160.
             r.type(5, 0, {80, 25});
         },
         "the width is 0 columns",
         sauce_columns,
         {std::nullopt, false, std::nullopt, "IBM VGA"}},
        {"flag bits beyond the aspect",
         [](SauceRecord& r) { r.flags = 0x41; },
         "flag bits 5-7 are set",
         sauce_flags,
         {80, std::nullopt, std::nullopt, "IBM VGA"}},
        {"letter spacing 11",
         [](SauceRecord& r) { r.flags = 1 | 3 << 1; },
         "the letter spacing is 11",
         sauce_spacing,
         {80, true, std::nullopt, "IBM VGA"}},
        {"aspect ratio 11",
         [](SauceRecord& r) { r.flags = 2 << 1 | 3 << 3; },
         "the aspect ratio is 11",
         sauce_aspect,
         {80, false, 9, "IBM VGA"}},
        {"flags on a type without them",
         [](SauceRecord& r) {
             // Data type 7 with file type 0 is an archive, and it takes no flags and no font.
             r.datatype = 7;
             r.filetype = 0;
             r.flags = 1;
             r.font.clear();
         },
         "flags 1 are given, but Archive / ZIP has none",
         sauce_flags,
         {}},
        {"a font on a type without one",
         [](SauceRecord& r) {
             // The default font "IBM VGA" stays set, but the RIP type takes none.
             r.filetype = 3;  // RIP script
         },
         "a font is named, \"IBM VGA\", but Character / RIP script has none",
         sauce_font,
         {}},
        {"an undefined data type",
         [](SauceRecord& r) { r.datatype = 9; },
         "the data type 9 is not defined",
         sauce_type,
         {}},
        {"an undefined file type",
         [](SauceRecord& r) { r.filetype = 9; },
         "the file type 9 is not defined for Character",
         sauce_type,
         {}},
    };
    // Letters, a short date, the 13th month, 29 February 1900, day 0.
    for (const auto& [date, why] : std::vector<std::pair<std::string, std::string>>{
             {"1994O3l2", "is not eight digits"},
             {"199403", "is not eight digits"},
             {"19941301", "is no day"},
             {"19000229", "is no day"},
             {"19940300", "is no day"},
             // A space only for a leading zero.
             {"19990 08", "is not eight digits"},
             {"1999  08", "is not eight digits"},
             {"199913 1", "is no day"},
         })
        cases.push_back({"the date " + date, [d = date](SauceRecord& r) { r.date = d; },
                         "the date \"" + date + "\" " + why, sauce_date, vgalook});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SauceRecord r;
        // Parsed directly rather than through readsound, which would reject any fault.
        const std::optional<Sauce> s = parse(made(r, c.make));
        ASSERT_TRUE(s.has_value());
        ASSERT_EQ(s->faults.size(), 1u) << testing::PrintToString(s->faults);
        // rfind at position 0 returns 0 only when the fault starts with the expected words.
        EXPECT_EQ(s->faults[0].rfind(c.fault, 0), 0u) << s->faults[0];
        EXPECT_EQ(s->unused, c.unused);
        // When the comments are flagged unused, none are returned.
        EXPECT_TRUE(s->comments.empty() || !(c.unused & sauce_comments));
        expectlook(*s, c.look);
    }
}

// Stored bytes quoted in a fault are shown, never obeyed by the terminal.
TEST(Sauce, AQuotedFaultShowsItsBytes) {
    SauceRecord r;
    // The date holds an escape sequence and a byte above 127.
    r.date = "19\x1b[2J\x8e";
    const std::optional<Sauce> s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->faults.size(), 1u);
    // The escape byte comes out as the four characters \x1b, and the high byte as two bytes, so
    // printing the fault cannot move the cursor or clear the screen.
    EXPECT_EQ(s->faults[0], "the date \"19\\x1b[2J\xc3\x84\" is not eight digits, CCYYMMDD");
}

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
        // Only the two type bytes matter: pairs the code does not define are named by their
        // numbers instead.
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
    vtest::TempDir dir;
    SauceRecord r;
    // A 300,000-byte picture with 255 comment lines, the most one count byte can hold; the record
    // and its comment block must still be found from the tail.
    r.picture = std::string(300'000, 'x');
    for (int i = 0; i < 255; ++i) r.comments.push_back("comment " + std::to_string(i));
    dir.write("BIG.ANS", r.bytes());
    dir.write("PLAIN.ANS", "no record here\r\n");
    std::optional<Sauce> s;
    // readsauce returns true when the file could be read, whether or not it holds a record.
    ASSERT_TRUE(murvex::readsauce((dir.path() / "BIG.ANS").c_str(), s));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->faults, std::vector<std::string>{});
    ASSERT_EQ(s->comments.size(), 255u);
    EXPECT_EQ(s->comments[254], "comment 254");

    ASSERT_TRUE(murvex::readsauce((dir.path() / "PLAIN.ANS").c_str(), s));
    // A readable file without a record gives true and an empty s.
    EXPECT_FALSE(s.has_value());

    // s is filled first, so the check below shows that a failed read also empties it.
    s = Sauce{};
    EXPECT_FALSE(murvex::readsauce((dir.path() / "NONE.ANS").c_str(), s));
    EXPECT_FALSE(s.has_value());
    // The reason for the failure is available afterward from con::filefault.
    EXPECT_EQ(con::filefault(), "No such file or directory");
}

}  // namespace
