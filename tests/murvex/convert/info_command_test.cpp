// murvex --info as a user runs it: each picture's SAUCE record in words, and
// the pictures it cannot read named while the others are still told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "console/pc/cp437.h"
#include "console/run/session.h"
#include "console/terminal/colours.h"
#include "console/terminal/frame.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/picture.h"
#include "murvex/sauce_record.h"
#include "support/emulator.h"
#include "support/format_writers.h"
#include "support/run.h"
#ifdef VORK_HAVE_FONT
#include "murvex/convert/commands_fixture.h"
#include "support/png_read.h"
#endif

namespace {

using namespace commands_tests;

// One block a file, in the order named: each record's fields, its comments,
// its faults; the text converted from code page 437, controls written out.
TEST(MurvexCommands, InfoTellsEachPicturesRecord) {
    using vtest::SauceRecord;
    // The fields every default record names; PLAIN.ANS, whose maker changes nothing, shows that a
    // default SauceRecord carries these three.
    const std::string plain =
        "  Title:     Lantern Hill\n"
        "  Author:    Quillon\n"
        "  Group:     Vorkadelic\n";
    // The look part of a default ANSi record; cases with another font cut it at "IBM VGA" and put
    // their own font line in its place.
    const std::string look =  // an ordinary ANSi's
        "  Width:     80 columns\n"
        "  Height:    25 lines\n"
        "  iCE:       no, blinking\n"
        "  Spacing:   not given\n"
        "  Aspect:    not given\n"
        "  Font:      IBM VGA\n"
        "  Drawn in:  VGA 8x16 font\n";
    const std::string ansi = "  Type:      Character / ANSi\n";
    // "14 bytes" is the length of the default picture before its record, as the DATE.ANS fault
    // ("14 come before the record") confirms.
    const std::string sound =  // the rest of a sound record
        ansi + "  File size: 14 bytes\n" + look;
    // A default record's date, printed in CCYY-MM-DD form; PADDED.ANS shows the same conversion
    // from its stored "199905 8".
    const std::string date = "  Date:      1994-03-12\n";
    const struct Case {
        const char* name;
        std::function<void(SauceRecord&)> make;  // null: no record at all
        std::string said;
    } cases[] = {
        {"NONE.ANS", nullptr, "  no SAUCE record\n"},
        {"PLAIN.ANS", [](SauceRecord&) {}, plain + date + sound},
        {"CREDITS.ANS",
         [](SauceRecord& r) {
             // Code page 437 bytes come out as UTF-8 (0xB2 and 0xDB as shade and block, 0x82 as
             // é), while the ESC is written out as \x1b so that the listing never drives the
             // terminal.
             r.title = "\xb2\xdb Caf\x82 \x1b[2J";
             // An empty field prints its label with nothing after it, not even the padding spaces.
             r.author = "";
             // A real backslash comes out doubled, which keeps it apart from the \xNN form that
             // controls are written in.
             r.group = "Gr\\up";
             // An empty comment line still gets its own bare "Comment:" line, and the 0x01 control
             // is written out like the ESC in the title.
             r.comments = {"Drawn for the party.", "", "\x01 the end"};
         },
         "  Title:     \xe2\x96\x93\xe2\x96\x88 Caf\xc3\xa9 \\x1b[2J\n"
         "  Author:\n"
         "  Group:     Gr\\\\up\n" +
             date + sound +
             "  Comment:   Drawn for the party.\n"
             "  Comment:\n"
             "  Comment:   \\x01 the end\n"},
        {"ICE160.BIN",
         [](SauceRecord& r) {
             // Data type 5 is BinaryText, whose file type gives half the width: 80 becomes the
             // "160 columns" expected, and no Height line is printed.
             r.type(5, 80, {});
             // The flag bits give 1 + 2 + 8 = 11: bit 0 is iCE, bits 1-2 equal to 1 mean 8-dot
             // spacing, and bits 3-4 equal to 1 mean the stretched aspect.
             r.flags = 1 | 1 << 1 | 1 << 3;
             // A VGA50 font name is what turns "Drawn in" to the 8x8 font.
             r.font = "IBM VGA50";
         },
         plain + date +
             "  Type:      BinaryText\n"
             "  File size: 14 bytes\n"
             "  Width:     160 columns\n"
             "  iCE:       yes, bright backgrounds\n"
             "  Spacing:   8 dots\n"
             "  Aspect:    stretched, as on a CRT\n"
             "  Font:      IBM VGA50\n"
             "  Drawn in:  VGA 8x8 font\n"},
        {"VERSION.ANS", [](SauceRecord& r) { r.version = "1\x07"; },
         plain + date + sound +
             "  Fault:     the version is \"1\\x07\", not \"00\": nothing in it is used\n"},
        {"COMNT.ANS",
         [](SauceRecord& r) {
             // A one-byte picture, so the stated size of 2 and the comment count can both be
             // checked against what actually lies before the record.
             r.picture = "x";
             r.filesize = 2;
             // Three comment lines mean a block of 5 + 3 × 64 = 197 bytes, more than the file
             // holds before its record, so the block is refused and no Comment lines are printed.
             r.commentlines = 3;
         },
         plain + date + ansi + "  File size: 2 bytes\n" + look +
             "  Fault:     the record counts 3 comment lines, a block that would start 195 "
             "bytes before the file's start\n"
             "  Fault:     the file size is given as 2 bytes, but 1 come before the record\n"},
        {"PADDED.ANS",
         [](SauceRecord& r) {
             // Forty NUL bytes of padding draw no fault; the block expected is an ordinary one.
             r.padding = std::string(40, '\0');
             r.comments = {"padded"};
             // A space in the day is read as a zero, giving 1999-05-08 with no fault.
             r.date = "199905 8";
             // Only the text before the NUL is shown as the font name, and it is that text which
             // selects the 8x8 font.
             r.font = std::string("IBM VGA50 437\0junk", 18);
         },
         plain + "  Date:      1999-05-08\n" + ansi + "  File size: 14 bytes\n" +
             look.substr(0, look.find("IBM VGA")) + "IBM VGA50 437\n" +
             "  Drawn in:  VGA 8x8 font\n  Comment:   padded\n"},
        {"CP850.ANS", [](SauceRecord& r) { r.font = "IBM EGA 850"; },
         plain + date + sound.substr(0, sound.find("IBM VGA")) + "IBM EGA 850\n  Drawn in:  " +
             (con::textpngsize(1, 1, {80, false, con::TextFont::ega, con::FontFace::cp850}).height
                  ? "EGA 8x14 font, code page 850\n"
                  : "VGA 8x16 font, not having the font named\n")},
        {"TOPAZ.ANS", [](SauceRecord& r) { r.font = "Amiga Topaz 1+"; },
         plain + date + sound.substr(0, sound.find("IBM VGA")) + "Amiga Topaz 1+\n  Drawn in:  " +
             (con::textpngsize(1, 1, {80, false, con::TextFont::vga, con::FontFace::topaz1plus})
                      .height
                  ? "Amiga Topaz 1+ font\n"
                  : "VGA 8x16 font, not having the font named\n")},
        {"TOPAZ3.ANS", [](SauceRecord& r) { r.font = "Amiga Topaz 3"; },
         plain + date + sound.substr(0, sound.find("IBM VGA")) +
             "Amiga Topaz 3\n  Drawn in:  VGA 8x16 font, not having the font named\n"},
        {"DATE.ANS",
         [](SauceRecord& r) {
             // A date that is not eight digits is printed just as stored and is also named as a
             // fault.
             r.date = "1994-3-1";
             // The faults come out with the file size first and the date second.
             r.filesize = 15;
         },
         plain + "  Date:      1994-3-1\n" + ansi + "  File size: 15 bytes\n" + look +
             "  Fault:     the file size is given as 15 bytes, but 14 come before the record\n"
             "  Fault:     the date \"1994-3-1\" is not eight digits, CCYYMMDD\n"},
        {"GIF.ANS",
         [](SauceRecord& r) {
             // Data type 2, file type 0 is Bitmap / GIF; its TInfo is shown as four raw numbers,
             // the unset fourth as 0.
             r.type(2, 0, {320, 200, 8});
             // 3 << 3 is 24, the flags value the fault quotes; the default font "IBM VGA" is a
             // second fault, since a bitmap has no font.
             r.flags = 3 << 3;
         },
         plain + date +
             "  Type:      Bitmap / GIF\n"
             "  File size: 14 bytes\n"
             "  TInfo:     320 200 8 0\n"
             "  Fault:     flags 24 are given, but Bitmap / GIF has none\n"
             "  Fault:     a font is named, \"IBM VGA\", but Bitmap / GIF has none\n"},
    };
    TempDir dir;
    std::vector<std::string> args = {"--info"};
    std::string want;
    for (const Case& c : cases) {
        SauceRecord r;
        if (c.make) c.make(r);
        // A maker's record is written whole; a null maker writes only the bare picture.
        dir.write(c.name, c.make ? r.bytes() : r.picture);
        args.push_back(c.name);
        // What each file is: its record's type where that is sound, else ANSI.
        const std::string name = c.name;
        // Only the two records whose type differs from ANSi change the Format line.
        const std::string format = name == "ICE160.BIN" ? "BIN"
                                   : name == "GIF.ANS"  ? "a GIF image"
                                                        : "ANSI";
        // Blocks are separated by one blank line, with none before the first.
        want += (want.empty() ? "" : "\n") + name + "\n  Format:    " + format + "\n" + c.said;
    }
    const auto run = run_murvex(dir, args);
    // The faults go to standard output inside each block, so the run still exits 0 with nothing on
    // standard error.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, want);
}

// A file that cannot be read is named on standard error with exit code 1,
// and the others are still told; arguments that make no sense give 2 (a
// pack given alone, last, with no picture's name after it).
TEST(MurvexCommands, InfoGoesOnPastAFileItCannotRead) {
    TempDir dir;
    dir.write("A.ANS", "no record\r\n");
    // The name starts with a dash; the "--" before the names makes it a picture, not an option.
    dir.write("-B.ANS", vtest::SauceRecord{}.bytes());
    std::filesystem::create_directory(dir.path() / "DIR");
    const auto run =
        run_murvex(dir, {"--info", "--", "NONE.ANS", "A.ANS", "/dev/null", "-B.ANS", "DIR"});
    // The unreadable files alone would give 1, but DIR, a pack given last with no name after it,
    // makes the status 2.
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err,
              "murvex: NONE.ANS: No such file or directory\n"
              "murvex: /dev/null: Not an ordinary file\n"
              "murvex: DIR: a directory; to convert a picture inside it: murvex --info DIR NAME\n");
    // An rfind at 0 is a prefix check: the readable pictures are told in order, before and after
    // the failures.
    EXPECT_EQ(run.out.rfind("A.ANS\n  Format:    ANSI\n  no SAUCE record\n\n-B.ANS\n  Format:    "
                            "ANSI\n  Title:     Lantern Hill\n",
                            0),
              0u)
        << run.out;

    // Usage errors give 2 and write nothing to standard output.
    for (const auto& [args, said] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--info"}, "murvex: --info needs the pictures to read; see murvex --help\n"},
             {{"--info", "--mode", "A.ANS"},
              "murvex: no such option for --info: --mode; see murvex --help\n"}}) {
        const auto r = run_murvex(dir, args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, said);
        EXPECT_EQ(r.out, "");
    }
}

// An XBin with no record: its header's own fields. A header of no cells is
// an empty picture, as it declares, not a fault; a record says the rest.
TEST(MurvexCommands, InfoTellsAnXBinsOwnHeader) {
    // Builds an XBin with no record; `rest` is everything after the header, meaning palette, font
    // and cells in that order.
    const auto xbin = [](uint32_t width, uint32_t height, uint8_t fontheight, uint8_t flags,
                         std::string rest) {
        vtest::XBinFile x;
        x.width = width;
        x.height = height;
        x.fontheight = fontheight;
        x.flags = flags;
        x.data = std::move(rest);
        return x.bytes();
    };
    // Here the Format line is part of `said`, since empty or unreadable headers add to it.
    const struct Case {
        const char* name;
        std::string bytes, said;
    } cases[] = {
        {"PLAIN.XB", xbin(2, 1, 16, 0, "A\x07B\x07"),
         "  Format:    XBin\n  no SAUCE record\n  Width:     2 columns\n  Height:    1 row\n"
         "  Font:      16 lines high (brings none: the VGA's)\n  Flags:     none\n"},
        {"ALL.XB",
         xbin(1, 1, 2, 31, vtest::ramp_palette() + std::string(2 * 512, '\0') + "\x00A\x07"),
         "  Format:    XBin\n  no SAUCE record\n  Width:     1 column\n  Height:    1 row\n"
         "  Font:      2 lines high\n"
         "  Flags:     palette, font, compressed, non-blink, 512 characters\n"},
        {"ZEROW.XB", xbin(0, 25, 16, 0, ""),
         "  Format:    XBin, an empty picture (its header gives 0 columns)\n  no SAUCE record\n"
         "  Width:     0 columns\n  Height:    25 rows\n"
         "  Font:      16 lines high (brings none: the VGA's)\n  Flags:     none\n"},
        {"ZEROH.XB", xbin(80, 0, 8, 8, ""),
         "  Format:    XBin, an empty picture (its header gives 0 rows)\n  no SAUCE record\n"
         "  Width:     80 columns\n  Height:    0 rows\n"
         "  Font:      8 lines high (brings none: the VGA's)\n  Flags:     non-blink\n"},
        {"ODD.XB", xbin(1, 1, 16, 0x20, "A\x07"),
         "  Format:    XBin, which murvex cannot read: its header sets flags that mean nothing\n"
         "  no SAUCE record\n  Width:     1 column\n  Height:    1 row\n"
         "  Font:      16 lines high (brings none: the VGA's)\n"
         "  Flags:     bits 5-7 (meaning nothing)\n"},
    };
    TempDir dir;
    std::vector<std::string> args = {"--info"};
    std::string want;
    // As before, every picture goes on one command line, so a single run tells them all.
    for (const Case& c : cases) {
        dir.write(c.name, c.bytes);
        args.push_back(c.name);
        want += (want.empty() ? "" : "\n") + std::string(c.name) + "\n" + c.said;
    }
    const auto run = run_murvex(dir, args);
    // ODD.XB, which cannot be read, is still only described, so --info exits 0.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, want);
}

}  // namespace
