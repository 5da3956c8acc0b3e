/*
 * Checks how readviewed sorts a file into what it is shown as, under both the DOS and the scene
 * reading: its Shown kind, its format, the notice text, the columns and iCE of ANSI files, and the
 * decoded cells of BIN files. Each read first writes the file into a temporary folder that the
 * fixture makes the current one, because readviewed is given only the bare name. TearDown puts the
 * old folder back so later tests see it. The second test checks the byte limit, which refuses
 * cells but not ANSI.
 */
#include "murvex/viewer/viewedfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "murvex/picture_fixture.h"
#include "murvex/sauce_record.h"
#include "support/console_fixture.h"
#include "support/format_writers.h"
#include "support/run.h"

namespace {

using murvex::Format;
using murvex::Shown;

// Each test gets a fresh folder; SetUp's change of folder must follow ConsoleTest::SetUp and is
// undone in TearDown.
class ViewedFileTest : public vtest::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(old_); }
    // The default limit and the scene reading fit every case that does not test them; a name read
    // again overwrites the earlier file.
    murvex::ViewedFile read(const std::string& name, const std::string& bytes,
                            uint32_t maxbytes = 198000,
                            murvex::Reading reading = murvex::Reading::scene) {
        dir_.write(name, bytes);
        return murvex::readviewed(name.c_str(), maxbytes, reading);
    }
    vtest::TempDir dir_;
    std::filesystem::path old_;
};

// A record of a BIN 160 columns wide, around `cells`.
std::string binfile(const std::string& cells) {
    vtest::SauceRecord r;
    r.picture = cells;
    // Width 80 times two gives the 160 columns the cases below expect.
    r.type(5, 80, {0, 0, 0, 0});  // BinaryText: the file type is half the width
    return r.bytes();
}

TEST_F(ViewedFileTest, TellsWhatEachFileIsToBeShownAs) {
    vtest::SauceRecord wide;
    wide.tinfo[0] = 132;
    wide.flags = 1;  // iCE
    // A copy of the wide record with only the version changed. The case below expects 80 columns
    // and no iCE in both readings, so the record's look is then not applied.
    vtest::SauceRecord unsound = wide;
    unsound.version = "01";
    // The group's own files are ANSI whatever the record says; its width
    // still holds in the scene's reading.
    vtest::SauceRecord binvrk;
    binvrk.type(5, 80, {0, 0, 0, 0});
    // Each cell is two bytes, a character and an attribute, so a row is 320 bytes and two rows
    // make a picture 2 high.
    const std::string row160 = vtest::repeat(std::string("A\x1f", 2), 160);
    struct Case {
        const char* name;
        std::string bytes;
        Shown shown;
        Format format;
        uint32_t columns;  // ANSI, in the scene's reading: in the DOS one 80, no iCE
        bool ice;
        std::string notice;
    } cases[] = {
        {"PLAIN.VRK", "\x1b[1;31mhello\r\n", Shown::ansi, Format::ansi, 80, false, ""},
        {"WIDE.ANS", wide.bytes(), Shown::ansi, Format::ansi, 132, true, ""},
        {"UNSOUND.ANS", unsound.bytes(), Shown::ansi, Format::ansi, 80, false, ""},
        {"BINREC.VRK", binvrk.bytes(), Shown::ansi, Format::ansi, 160, false, ""},
        {"WIDE.BIN", binfile(row160 + row160), Shown::cells, Format::bin, 80, false, ""},
        {"PIC.PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0'), Shown::notext,
         Format::ansi, 80, false, "a PNG image, not a text picture"},
        {"LOGO.VRK", "GIF89a" + std::string(40, 'x'), Shown::notext, Format::ansi, 80, false,
         "a GIF image, not a text picture"},
        {"SHORT.XB", "XBIN\x1a\x04", Shown::unreadable, Format::xbin, 80, false,
         "not readable as XBin: no XBin header"},
    };
    // Every case runs under both readings. The kind, the format and the notice must match in both;
    // only the columns and iCE of ANSI differ.
    for (const Case& c : cases)
        for (const murvex::Reading reading : {murvex::Reading::dos, murvex::Reading::scene}) {
            const bool scene = reading == murvex::Reading::scene;
            SCOPED_TRACE(std::string(c.name) + (scene ? " --sauce" : ""));
            const murvex::ViewedFile v = read(c.name, c.bytes, 198000, reading);
            EXPECT_EQ(v.shown, c.shown);
            EXPECT_EQ(v.format, c.format);
            EXPECT_EQ(murvex::viewednotice(v), c.notice);
            if (v.shown == Shown::ansi) {
                // The DOS reading always gives 80 columns and never iCE, whatever the record says.
                EXPECT_EQ(v.columns, scene ? c.columns : 80u);
                EXPECT_EQ(v.ice, scene && c.ice);
            }
            if (v.shown == Shown::cells) {
                EXPECT_EQ(v.picture.width, 160u);
                EXPECT_EQ(v.picture.height, 2u);
            } else {
                EXPECT_TRUE(v.picture.cells.empty());
            }
        }
}

TEST_F(ViewedFileTest, CellsAreReadOnlyWithinTheViewersLimit) {
    const std::string cells = vtest::repeat(std::string("B\x1e", 2), 160 * 4);
    const std::string file = binfile(cells);
    // The limit is checked against the whole file, record included, not just the 1280 bytes of
    // cells. At exactly this size the file is read; one byte less refuses it.
    const uint32_t size = static_cast<uint32_t>(file.size());
    const murvex::ViewedFile within = read("AT.BIN", file, size);
    EXPECT_EQ(within.shown, Shown::cells);
    EXPECT_EQ(within.picture.height, 4u);
    // Index 1 is the first cell's attribute byte.
    EXPECT_EQ(within.picture.cells[1], 0x1e);

    const murvex::ViewedFile over = read("OVER.BIN", file, size - 1);
    EXPECT_EQ(over.shown, Shown::unreadable);
    EXPECT_TRUE(over.picture.cells.empty());
    EXPECT_EQ(murvex::viewednotice(over),
              "not readable as BIN: over the viewer's " + std::to_string(size - 1) + " bytes");

    // ANSI is read by the interpreter: its record is still found at the end.
    vtest::SauceRecord wide;
    // 300000 bytes, far over the limit of 1000, yet the record's width of 160 still applies in the
    // scene reading.
    wide.picture = std::string(300000, 'x');
    wide.tinfo[0] = 160;
    const murvex::ViewedFile ansi = read("LONG.ANS", wide.bytes(), 1000);
    EXPECT_EQ(ansi.shown, Shown::ansi);
    EXPECT_EQ(ansi.columns, 160u);
    EXPECT_EQ(read("LONG.ANS", wide.bytes(), 1000, murvex::Reading::dos).columns, 80u);
}

}  // namespace
