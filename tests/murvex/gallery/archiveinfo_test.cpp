// An archive's provenance as its own headers give it: the format, each
// method once, each entry's date, for every format whose headers are read;
// and any archive cut short read no further than its bytes go, finding
// nothing it does not hold.
#include "murvex/gallery/archiveinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/arc_encode.h"
#include "support/lha_encode.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

using murvex::archiveinfo;
using murvex::entrydate;

struct Case {
    std::string label, bytes, format;
    std::vector<std::string> methods;
    std::string entry, date;  // one entry's name as a pack lists it, and its date
};

std::vector<Case> cases(const vtest::TempDir& dir) {
    std::vector<Case> out;
    vtest::make_zip(dir.path() / "a.zip",
                    {{"ART/ONE.ANS", "one one one one", 8}, {"TWO.ANS", "two", 0}});
    out.push_back({"zip",
                   vtest::read_file(dir.path() / "a.zip"),
                   "ZIP",
                   {"deflated", "stored"},
                   "art/one.ans",
                   "1980-01-01 00:00"});
    for (int level : {0, 1, 2})
        out.push_back(
            {"lha level " + std::to_string(level),
             vtest::lha_archive({{"ONE.ANS", "one one one"}, {"TWO.ANS", "two", false}}, level),
             "LHA",
             {"lh1", "lh0"},
             "ONE.ANS",
             // Levels 0 and 1 date as DOS, level 2 in seconds.
             level < 2 ? "1996-09-01 00:00" : "1987-08-12 23:53"});
    out.push_back({"arc",
                   vtest::arc_archive({{"ONE.ANS", "one", 2}, {"TWO.ANS", "two", 3}}),
                   "ARC",
                   {"stored", "packed"},
                   "TWO.ANS",
                   "1996-09-01 00:00"});
    // Debian's arj, the file's time set first, both in one time zone.
    if (vtest::have_command("arj")) {
        std::filesystem::create_directory(dir.path() / "in");
        dir.write("in/ONE.ANS", "one one one one one");
        EXPECT_EQ(vtest::shell(dir.path() / "in",
                               "TZ=UTC touch -t 199506011230 ONE.ANS && "
                               "TZ=UTC arj a -y -m1 ../a.arj ONE.ANS"),
                  0);
        out.push_back({"arj",
                       vtest::read_file(dir.path() / "a.arj"),
                       "ARJ",
                       {"compressed most"},
                       "one.ans",
                       "1995-06-01 12:30"});
    }
    return out;
}

TEST(ArchiveInfo, EachFormatGivesItsMethodsAndItsEntriesDates) {
    vtest::TempDir dir;
    const std::vector<Case> all = cases(dir);
    ASSERT_TRUE(vtest::have_command("arj")) << "arj is missing: scripts/setup.sh installs it";
    for (const Case& c : all) {
        SCOPED_TRACE(c.label);
        const murvex::ArchiveInfo info = archiveinfo(c.bytes);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.methods, c.methods);
        EXPECT_EQ(entrydate(info, c.entry), c.date);
        EXPECT_EQ(entrydate(info, "NONE.ANS"), "");
    }
}

TEST(ArchiveInfo, AnArchiveCutShortYieldsOnlyWhatItHolds) {
    vtest::TempDir dir;
    for (const Case& c : cases(dir)) {
        SCOPED_TRACE(c.label);
        const murvex::ArchiveInfo whole = archiveinfo(c.bytes);
        for (std::size_t n = 0; n < c.bytes.size(); ++n) {
            const murvex::ArchiveInfo cut = archiveinfo(std::string_view(c.bytes).substr(0, n));
            for (const auto& [name, date] : cut.dates)
                EXPECT_EQ(whole.dates.count(name) ? whole.dates.at(name) : "", date) << n;
            EXPECT_LE(cut.methods.size(), whole.methods.size()) << n;
        }
    }
    // Sizes that point far past the end, and before their own header.
    for (const std::string& bytes :
         {std::string("\x60\xea\xff\xff", 4), std::string("\x1a\x02") + std::string(40, '\xff'),
          std::string("\x30\x00-lh5-") + std::string(60, '\xff'),
          std::string("PK\x05\x06") + std::string(18, '\xff')})
        EXPECT_TRUE(archiveinfo(bytes).dates.empty());
    // A whole ZIP whose directory names an entry longer than the file.
    std::string zip = cases(dir).front().bytes;
    const std::size_t central = zip.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    zip[central + 28] = zip[central + 29] = '\xff';
    EXPECT_TRUE(archiveinfo(zip).dates.empty());
}

TEST(ArchiveInfo, DosDatesOutsideTheCalendarAreNone) {
    const struct {
        uint16_t date, time;
        std::string out;
    } cases[] = {
        {0x1EC1, 0x6400, "1995-06-01 12:32"},
        {0x0021, 0x0000, "1980-01-01 00:00"},
        {0x0000, 0x0000, ""},  // month 0
        {0x01A1, 0x0000, ""},  // month 13
        {0x0020, 0x0000, ""},  // day 0
        {0x0021, 0xC000, ""},  // hour 24
        {0x0021, 0x0780, ""},  // minute 60
    };
    for (const auto& c : cases) EXPECT_EQ(murvex::dosdatetime(c.date, c.time), c.out) << c.date;
}

}  // namespace
