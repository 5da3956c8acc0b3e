// The two readings of a picture with a SAUCE record. By default (the DOS
// reading) the record changes nothing: each viewer's screens, --export's
// PNG in every mode and --cat's output are those of the same picture
// without a record. With --sauce the record's look applies. And neither
// reading cuts a drawn row at the record's line count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "murvex/sauce_record.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using vtest::TempDir;

// A blinking cell, a line of 100 characters and one of 160: iCE colours and
// any width but 80 show.
std::string picture() {
    std::string p = "\x1b[5;47mX\x1b[0m\r\n";
    for (int i = 0; i < 100; ++i) p += static_cast<char>('a' + i % 26);
    p += "\r\n";
    for (int i = 0; i < 160; ++i) p += static_cast<char>('A' + i % 26);
    return p + "\r\n\x1b[1;32mend\r\n";
}

struct RecordCase {
    const char* what;
    void (*set)(vtest::SauceRecord&);
    // Where the record's look shows under --sauce.
    bool inviewers, inexport, inexportvga, incat;
};

const RecordCase records[] = {
    {"iCE", [](vtest::SauceRecord& r) { r.flags = 1; }, true, true, true, true},
    {"width 100", [](vtest::SauceRecord& r) { r.tinfo[0] = 100; }, true, true, true, true},
    {"width 160", [](vtest::SauceRecord& r) { r.tinfo[0] = 160; }, true, true, true, true},
    // The viewers and the VGA rasters have one font and square cells.
    {"font", [](vtest::SauceRecord& r) { r.font = "IBM EGA"; }, false, true, false, false},
    {"aspect", [](vtest::SauceRecord& r) { r.flags = 1 << 3; }, false, true, false, false},
};

std::string withrecord(const RecordCase& c) {
    vtest::SauceRecord r;
    r.picture = picture();
    c.set(r);
    return r.bytes();
}

// What a viewer's screens show, every snapshot of a run: text and pixels,
// the mode and whether blinking is off.
std::string screens(const vtest::RunResult& r) {
    std::string all;
    for (const std::string& name : vtest::snapshot_names(r)) {
        const vtest::Snapshot s = vtest::snapshot(r, name);
        all += name + " mode " + std::to_string(s.number("mode")) +
               (s.json.find("\"blink\"") != std::string::npos ? " noblink\n" : "\n");
        all += s.vram + s.pixels;
    }
    return all;
}

struct Viewer {
    const char* name;
    const char* keys;
};
const Viewer viewers[] = {
    {"text", "b Enter Esc Esc"},
    {"320", "v Enter Esc Esc"},
    {"640", "v v Enter Esc Esc"},
};

std::string view(const Viewer& v, const std::string& bytes, bool sauce) {
    TempDir dir;
    dir.write("PIC.ANS", bytes);
    vtest::RunOptions o{v.keys};
    o.args = {"--mask", "*.*"};
    if (sauce) o.args.insert(o.args.begin(), "--sauce");
    const vtest::RunResult r = vtest::run(MURVEX_BIN, dir.path(), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return screens(r);
}

TEST(TwoReadings, TheViewersShowARecordsLookOnlyUnderSauce) {
    for (const Viewer& v : viewers) {
        const std::string plain = view(v, picture(), false);
        ASSERT_FALSE(plain.empty()) << v.name;
        EXPECT_TRUE(view(v, picture(), true) == plain) << v.name << ": no record, nothing to read";
        for (const RecordCase& c : records) {
            SCOPED_TRACE(std::string(v.name) + ", " + c.what);
            const std::string bytes = withrecord(c);
            EXPECT_TRUE(view(v, bytes, false) == plain) << "the record read";
            EXPECT_EQ(view(v, bytes, true) != plain, c.inviewers);
        }
    }
}

// murvex run as a command; its standard output, or the file it wrote.
std::string command(std::vector<std::string> args, const std::string& bytes) {
    TempDir dir;
    dir.write("PIC.ANS", bytes);
    vtest::RunOptions o;
    o.args = std::move(args);
    o.args.push_back("PIC.ANS");
    o.env = {{"VORK_COLORS", "24bit"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    o.no_terminal = true;
    const vtest::RunResult r = vtest::run(MURVEX_BIN, dir.path(), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    if (o.args[0] == "--cat") return r.out;
    return vtest::read_file(dir.path() / "OUT.PNG");
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    bool RecordCase::*shows;
};

TEST(TwoReadings, ExportAndCatDrawARecordsLookOnlyUnderSauce) {
    const CommandCase commands[] = {
        {"--export", {"--export", "OUT.PNG"}, &RecordCase::inexport},
        {"--export --mode 320", {"--export", "OUT.PNG", "--mode", "320"}, &RecordCase::inexportvga},
        {"--export --mode 640", {"--export", "OUT.PNG", "--mode", "640"}, &RecordCase::inexportvga},
        {"--cat", {"--cat"}, &RecordCase::incat},
    };
    for (const CommandCase& k : commands) {
        std::vector<std::string> sauce = k.args;
        sauce.push_back("--sauce");
        const std::string plain = command(k.args, picture());
        ASSERT_FALSE(plain.empty()) << k.name;
        for (const RecordCase& c : records) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.what);
            const std::string bytes = withrecord(c);
            EXPECT_TRUE(command(k.args, bytes) == plain) << "the record read";
            EXPECT_EQ(command(sauce, bytes) != plain, c.*k.shows);
        }
    }
}

// 60 rows drawn, the last one marked: a record saying 25 lines cuts none of
// them in either reading; one saying 100 adds rows under --sauce alone.
TEST(TwoReadings, ARecordsLineCountNeverCutsADrawnRow) {
    std::string rows;
    for (int i = 0; i < 59; ++i) rows += "row " + std::to_string(i) + "\r\n";
    rows += "LASTROW";
    struct Case {
        uint16_t lines;
        bool sauce;
        uint32_t height;  // in text rows
    } cases[] = {{25, false, 60}, {25, true, 60}, {100, false, 60}, {100, true, 100}};
    const std::string plaincat = command({"--cat"}, rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.sauce ? " lines, --sauce" : " lines"));
        vtest::SauceRecord r;
        r.picture = rows;
        r.tinfo[1] = c.lines;
        std::vector<std::string> png = {"--export", "OUT.PNG"}, cat = {"--cat"};
        if (c.sauce) png.push_back("--sauce"), cat.push_back("--sauce");
        const vtest::PngImage image = vtest::read_png(command(png, r.bytes()));
        EXPECT_EQ(image.frame.height, c.height * 16);
        const std::string out = command(cat, r.bytes());
        EXPECT_NE(out.find("LASTROW"), std::string::npos);
        if (c.height == 60) {
            EXPECT_TRUE(out == plaincat) << "not the rows drawn";
        }
    }
}

}  // namespace
