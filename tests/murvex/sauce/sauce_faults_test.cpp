// The SAUCE record's faults: every malformed field reported and left unused,
// none hiding another, and the stored bytes a fault quotes never obeyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/sauce/sauce.h"
#include "murvex/sauce/sauce_fixture.h"
#include "murvex/sauce/saucetypes.h"
#include "murvex/sauce_record.h"
#include "support/console_fixture.h"
#include "support/run.h"

namespace {

using namespace saucetest;

// A fault hides none of the others: a comment count that cannot be right
// leaves the file size and the Ctrl-Z still checked, before the record.
TEST(Sauce, EveryFaultIsReported) {
    // The picture and its Ctrl-Z are 5 bytes, and 200 comment lines of 64 bytes plus the 5-byte id
    // make 12805 bytes. The block would therefore start at 5 − 12805 = −12800. The size of 9 also
    // disagrees with the 4 picture bytes, and 30 February is no day.
    SauceRecord r;
    r.picture = "tiny";
    r.filesize = 9;
    r.commentlines = 200;
    r.date = "19940230";
    std::optional<Sauce> s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->faults,
              (std::vector<std::string>{
                  "the record counts 200 comment lines, a block that would start 12800 bytes "
                  "before the file's start",
                  "the file size is given as 9 bytes, but 4 come before the record",
                  "the date \"19940230\" is no day of the calendar"}));
    // unused is a bit mask, with one bit for each field whose fault keeps it from being used.
    EXPECT_EQ(s->unused, murvex::sauce_comments | murvex::sauce_filesize | murvex::sauce_date);

    // The Ctrl-Z fault is reported between the comment fault and the size fault. With the date now
    // valid, exactly three faults remain.
    r.ctrlz = false;
    r.filesize = 5;
    r.date = "19940228";
    s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->faults.size(), 3u) << testing::PrintToString(s->faults);
    EXPECT_EQ(s->faults[1], "no Ctrl-Z before the record: a viewer shows the record as text");
    EXPECT_EQ(s->faults[2], "the file size is given as 5 bytes, but 4 come before the record");
}

// Each case changes one field of a sound record and expects exactly one fault, checked by its
// opening words, along with the unused mask and the look that saucelook then gives.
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
             // The size matches the 4 picture bytes, so the comment count is the only fault.
             r.picture = "tiny";
             r.filesize = 4;
             r.commentlines = 200;
         },
         "the record counts 200 comment lines, a block that would start 12800 bytes before",
         sauce_comments, vgalook},
        {"a comment block without its id",
         [](SauceRecord& r) {
             // Without the id, bytes() writes "CMNT!" where "COMNT" belongs.
             r.comments = {"a line"};
             r.comntid = false;
         },
         "the record counts 1 comment line, but no \"COMNT\" block", sauce_comments, vgalook},
        {"a file size that disagrees",
         [](SauceRecord& r) {
             // The picture is 16 bytes, so a size of 99 disagrees.
             r.picture = "0123456789abcdef";
             r.filesize = 99;
         },
         "the file size is given as 99 bytes, but 16 come before the record", sauce_filesize,
         vgalook},
        {"no Ctrl-Z", [](SauceRecord& r) { r.ctrlz = false; }, "no Ctrl-Z before the record", 0,
         vgalook},
        {"NULs but no Ctrl-Z: the NULs are the picture's",
         [](SauceRecord& r) {
             // With no Ctrl-Z, the 5 NULs count as picture, and the size is raised by 5 so that it
             // agrees.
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
        {"BinaryText of no width",
         [](SauceRecord& r) {
             // A BinaryText width is twice its file type, so file type 0 gives 2 × 0 = 0 columns.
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
             // The font is cleared so that the stray flag byte on data type 7 is the only fault.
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
             // The default font, "IBM VGA", is kept, so a type that takes no font reports it.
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
        // made applies the case's change to a fresh default record and returns the whole file.
        const std::optional<Sauce> s = parse(made(r, c.make));
        ASSERT_TRUE(s.has_value());
        ASSERT_EQ(s->faults.size(), 1u) << testing::PrintToString(s->faults);
        // rfind with position 0 matches only at the start, so this checks that the fault begins
        // with the expected words.
        EXPECT_EQ(s->faults[0].rfind(c.fault, 0), 0u) << s->faults[0];
        EXPECT_EQ(s->unused, c.unused);
        // Comments must come back empty whenever the comment block is marked unused.
        EXPECT_TRUE(s->comments.empty() || !(c.unused & sauce_comments));
        expectlook(*s, c.look);
    }
}

// Stored bytes quoted in a fault are shown, never obeyed by the terminal.
TEST(Sauce, AQuotedFaultShowsItsBytes) {
    // The date holds an ESC sequence and one high byte.
    SauceRecord r;
    r.date = "19\x1b[2J\x8e";
    const std::optional<Sauce> s = parse(r.bytes());
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->faults.size(), 1u);
    // The ESC is quoted as the four characters \x1b, and the high byte appears as a two-byte UTF-8
    // sequence, so printing the fault sends no raw control byte.
    EXPECT_EQ(s->faults[0], "the date \"19\\x1b[2J\xc3\x84\" is not eight digits, CCYYMMDD");
}

}  // namespace
