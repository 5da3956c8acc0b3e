#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "console/archive/archive.h"
#include "murvex/program.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

vtest::RunResult with_args(const fs::path& dir, std::vector<std::string> args,
                           std::string keys = "Esc") {
    vtest::RunOptions opts;
    opts.keys = std::move(keys);
    opts.args = std::move(args);
    return vtest::run(MURVEX_BIN, dir, opts);
}
vtest::RunResult with_args(const vtest::TempDir& dir, std::vector<std::string> args) {
    return with_args(dir.path(), std::move(args));
}

TEST(MurvexArguments, HelpAndVersionAnswerWithoutStartingThePc) {
    vtest::TempDir dir;
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        // One screen: the commands and the options most used, then where
        // the rest is.
        auto brief = with_args(dir, {option});
        EXPECT_EQ(brief.exit_code, 0);
        EXPECT_LE(std::count(brief.out.begin(), brief.out.end(), '\n'), 24) << brief.out;
        for (const char* said : {"--export", "--cat", "--info", "--gallery", "--mask MASK",
                                 "murvex --help all", "man murvex"})
            EXPECT_NE(brief.out.find(said), std::string::npos) << said;
        EXPECT_TRUE(vtest::snapshot_names(brief).empty());

        auto help = with_args(dir, {option, "all"});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_EQ(
            help.out.rfind("Usage: murvex [--mask MASK] [--mode text|320|640] [--sauce]\n", 0), 0u)
            << help.out;
        for (const char* said :
             {"murvex --export OUT.png [--mode text|320|640] [--scale N] PICTURE\n",
              "murvex --cat [--columns N] [--ice] [--sauce] [--baud N]\n", "--columns N",
              "--lf newline|feed", "--ice", "--font F", "--spacing 8|9", "--aspect", "--sauce",
              "murvex --info PICTURE...\n", "    murvex --export journey.png",
              "murvex --export OUTDIR/ [the same options] PICTURE...\n", "--width N", "--list PACK",
              "    murvex --cat WELCOME.VRK", "more than 128 million pixels is refused",
              // Every setting the console reads; each has a bearing on murvex.
              "VORK_DISPLAY=", "VORK_KEYS=", "VORK_SNAPSHOTS=", "VORK_MEMORY=", "VORK_COLORS=",
              "VORK_GRAPHICS=", "VORK_FONT="})
            EXPECT_NE(help.out.find(said), std::string::npos) << said;
        EXPECT_TRUE(vtest::snapshot_names(help).empty());
    }

    for (const char* option : {"--version", "-V"}) {
        auto version = with_args(dir, {option});
        EXPECT_EQ(version.exit_code, 0) << option;
        EXPECT_EQ(version.out, "murvex " VORK_VERSION "\n") << option;
    }
}

// Every command murvex takes has its one line in --help's list, and nothing
// else is listed there.
TEST(MurvexArguments, HelpListsEveryCommandOnce) {
    const std::string help = murvex::program.usage;
    const std::string head = "Commands (";
    const std::size_t from = help.find(head);
    ASSERT_NE(from, std::string::npos) << help;
    const std::size_t to = help.find("\n\n", from);
    std::vector<std::string> listed;
    std::istringstream block(help.substr(from, to - from));
    std::string line;
    std::getline(block, line);
    while (std::getline(block, line))
        listed.push_back(line.substr(2, line.find_first_of(" ,", 2) - 2));
    std::vector<std::string> taken;
    for (const con::ProgramCommand* c = murvex::program.commands; c->option; ++c)
        taken.push_back(c->option);
    taken.insert(taken.end(), {"--help", "--version"});
    EXPECT_EQ(listed, taken);
    for (const char* shorter : {"--help, -h ", "--version, -V "})
        EXPECT_NE(help.find(shorter, from), std::string::npos) << shorter;
}

// Each refusal is one line naming the path or option and the reason, before
// the screen was ever touched. A damaged archive is refused as one, however
// little of it is left, where its name says archive; a file of another name
// that no archive format takes is a picture (the tests below).
TEST(MurvexArguments, WhatCannotStartIsRefusedBeforeTheScreen) {
    vtest::TempDir dir;
    dir.write("notes.txt", "plain text, not a pack\r\n");
    dir.write(".hidden.ans", "a picture no listing shows\r\n");
    dir.write("empty.zip", "");
    dir.write("text.lzh", "plain text, named like an LHA pack\r\n");
    ASSERT_EQ(mkfifo((dir.path() / "fifo.zip").c_str(), 0644), 0);
    vtest::make_zip(dir.path() / "whole.zip", {{"A.VRK", "a"}, {"OLD.ANS", "o", 10}});
    std::ofstream(dir.path() / "cut.zip", std::ios::binary)
        << vtest::read_file(dir.path() / "whole.zip").substr(0, 20);
    const bool archives = con::archives_supported;
    const std::string without =
        "not a directory, and this murvex was built without libarchive to open archives";
    const std::string unrecognised =
        archives ? "not an archive murvex can read (Unrecognized archive format)" : without;
    struct Case {
        std::vector<std::string> args;
        std::string err;
        bool whole = true;  // false: the message begins so
    } cases[] = {
        {{"-hx"}, "murvex: unknown option -hx; see --help"},
        // A near miss names the option meant; a word far from any, none.
        {{"--cats"}, "murvex: unknown option --cats (did you mean --cat?); see --help"},
        {{"--expor", "x.png", "PIC"},
         "murvex: unknown option --expor (did you mean --export?); see --help"},
        {{"--sacue"}, "murvex: unknown option --sacue (did you mean --sauce?); see --help"},
        {{"--mask-off=*.*"}, "murvex: unknown option --mask-off=*.*; see --help"},
        {{"x", "--cat", "PIC"}, "murvex: --cat goes first; see --help"},
        {{"--help", "x"}, "murvex: --help goes alone; see --help"},
        {{".", "-V"}, "murvex: -V goes alone; see --help"},
        {{"a", "b", "c"}, "murvex: too many arguments; see --help"},
        {{"--mask"}, "murvex: --mask needs a mask, such as *.ANS; see --help"},
        {{"--mask=", "."}, "murvex: --mask needs a mask, such as *.ANS; see --help"},
        {{"--mask", "*.ANSI.TOOLONG"},
         "murvex: --mask *.ANSI.TOOLONG: a mask has at most 12 characters; see --help"},
        // What the mask box drops: the path separator, control codes; and
        // what code page 437 cannot type.
        {{"--mask", "ART\\*.ANS"},
         "murvex: --mask ART\\\\*.ANS: a mask cannot hold \\\\; see --help"},
        {{"--mask", "*.\tANS"}, "murvex: --mask *.\\x09ANS: a mask cannot hold \\x09; see --help"},
        {{"--mask", "\u20ac*.ANS"},
         "murvex: --mask \u20ac*.ANS: a mask cannot hold \u20ac; see --help"},
        {{"--mode", "256", "."}, "murvex: --mode takes text, 320 or 640; see --help"},
        {{"--mode"}, "murvex: --mode needs a viewer; see --help"},
        {{""}, "murvex: \"\": No such file or directory"},
        {{"nothere.zip"}, "murvex: nothere.zip: No such file or directory"},
        {{"nothere.ans"}, "murvex: nothere.ans: No such file or directory"},
        {{"--", "-x"}, "murvex: -x: No such file or directory"},
        {{"\x1b[2J\x07gone"}, "murvex: \\x1b[2J\\x07gone: No such file or directory"},
        {{"fifo.zip"}, "murvex: fifo.zip: neither a directory nor an archive"},
        {{"empty.zip"}, "murvex: empty.zip: " + unrecognised},
        {{"text.lzh"}, "murvex: text.lzh: " + unrecognised},
        {{"cut.zip"},
         "murvex: cut.zip: " + (archives ? "cannot be read (Truncated ZIP file header)" : without)},
        // A picture: under its own name, in its own place.
        {{"--mask", "*.ANS", "notes.txt"},
         "murvex: notes.txt: a picture opens under its own name; --mask goes with a directory or "
         "archive"},
        {{"notes.txt", "NOTES.TXT"}, "murvex: notes.txt: a picture, not a directory or archive"},
        {{".hidden.ans"},
         "murvex: .hidden.ans: a hidden file (its name begins with a dot), never listed"},
        {{".", ".hidden.ans"}, "murvex: .: no file .hidden.ans in it"},
        {{".", "*.*"}, "murvex: .: no file *.* in it"},
        {{"--mask", "*.ANS", ".", "NOTES.TXT"},
         "murvex: .: a picture opens under its own name; --mask goes with a directory or "
         "archive"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (archives) {
        all.push_back({{"whole.zip", "B.VRK"}, "murvex: whole.zip: no file B.VRK in it"});
        // The reason is the library's own words.
        all.push_back({{"whole.zip", "OLD.ANS"},
                       "murvex: whole.zip: OLD.ANS left out: Unsupported ZIP compression",
                       false});
        // Packers of the scene's years murvex does not read: named by their
        // signatures, whatever the file is called; a picture that starts
        // nearly so is a picture.
        const struct {
            const char* file;
            std::string bytes;
            const char* format;  // empty: a picture
        } foreign[] = {
            {"a.ans", std::string("\x31\x42\x1f\x00\x00\x00\x90**ACE**", 14) + "rest", "an ACE"},
            {"b.ans", "UC2\x1a rest of it", "a UC2"},
            {"c.ans", "HLSQZ1 rest of it", "an SQZ"},
            {"d.ans", "\x1aHP% rest of it", "a HYP"},
            {"e.ans", "\x1aST% rest of it", "a HYP"},
            {"f.ans", "LM\x1a rest of it", "a LIMIT"},
            {"g.ans", std::string("SIT!\x00\x02\x00\x00\x10\x00rLau rest", 19), "a StuffIt"},
            {"h.ans", "StuffIt (c)1997-2002 Aladdin", "a StuffIt"},
            {"i.ans", "7kSt rest of it", "a ZPAQ"},
            {"j.ans", "Gone **ACE** art by x\r\n", ""},
            {"k.ans", "SIT! down and look\r\n", ""},
            {"l.ans", "LM: line art\r\n", ""},
        };
        for (const auto& f : foreign) {
            dir.write(f.file, f.bytes);
            all.push_back(
                {{f.file, "X"},
                 "murvex: " + std::string(f.file) + ": " +
                     (*f.format ? std::string(f.format) + " archive: a format murvex does not read"
                                : std::string("a picture, not a directory or archive"))});
        }
        dir.write("pack.ace", "not what its name says\r\n");
        all.push_back({{"pack.ace"}, "murvex: pack.ace: " + unrecognised});
    }
    for (const auto& c : all) {
        SCOPED_TRACE(c.args.front());
        auto r = with_args(dir, c.args);
        EXPECT_EQ(r.exit_code, 2);
        if (!c.whole)
            EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        else
            EXPECT_EQ(r.err, c.err + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(vtest::snapshot(r, "final").exists);
    }
}

// A picture taller than a screen, its rows in every colour, some blinking,
// each saying `word`.
std::string picture(const std::string& word) {
    std::string out;
    for (int r = 0; r < 40; ++r) {
        out += "\x1b[0;" + std::to_string(30 + r % 8) + ";" + std::to_string(40 + (r / 8) % 8) +
               (r % 5 == 0 ? ";5m" : "m");
        out += word + " " + std::to_string(r) + " " + std::string(r % 60, '\xDB') + "\r\n";
    }
    return out;
}

// The menu's fields as a snapshot shows them.
std::string trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }
std::string maskbox(const vtest::Snapshot& s) { return trimmed(s.text(13, 34, 45)); }
std::string firstlisted(const vtest::Snapshot& s) { return trimmed(s.text(16, 7, 18)); }
std::string vga(const vtest::Snapshot& s) { return s.text(2, 63, 69); }

bool shows(const vtest::Snapshot& s, const std::string& word) {
    for (const std::string& line : s.lines)
        if (line.find(word) != std::string::npos) return true;
    return false;
}

// `murvex PICTURE` against the same picture chosen in the menu of its
// directory and opened with Enter: the viewer's screen, the menu after it
// and the farewell are the same, in each viewer. The picture's DOS name is
// an alias, and another file holds the name an alias would first take.
TEST(MurvexStart, APictureOpensAsEnterOnItWouldThenTheMenuListsIt) {
    vtest::TempDir dir;
    fs::create_directory(dir.path() / "art");
    dir.write("art/Read Me.ans", picture("SHOWN"));
    dir.write("art/readme~1.ans", picture("DECOY"));  // README~1.ANS: "Read Me.ans" is README~2.ANS
    dir.write("art/OTHER.VRK", picture("OTHER"));
    struct Case {
        const char* mode;
        std::vector<std::string> option;
        const char* vkeys;  // V presses to the viewer in the menu
        const char* vga;
    } cases[] = {
        {"text", {}, "", "--OFF--"},
        {"320", {"--mode", "320"}, "v ", "320x200"},
        {"640", {"--mode=640"}, "v v ", "640x480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::string> args = c.option;
        args.push_back("art/Read Me.ans");
        const auto started = with_args(dir.path(), args, "Esc Esc");
        const auto entered =
            with_args(dir.path() / "art", {},
                      std::string("m \"README~2.ANS\" Enter ") + c.vkeys + "Enter Esc Esc");
        ASSERT_EQ(started.exit_code, 0) << started.err;
        ASSERT_EQ(entered.exit_code, 0) << entered.err;
        // Two keys read: one in the viewer, the menu's Esc.
        ASSERT_EQ(vtest::snapshot_names(started), (std::vector<std::string>{"0001", "0002"}));
        const auto theirs = vtest::snapshot_names(entered);
        ASSERT_GE(theirs.size(), 4u);
        const std::pair<std::string, std::string> same[] = {
            {"0001", theirs[theirs.size() - 2]}, {"0002", theirs.back()}, {"final", "final"}};
        for (const auto& [mine, their] : same) {
            SCOPED_TRACE(mine);
            const vtest::Snapshot a = vtest::snapshot(started, mine);
            const vtest::Snapshot b = vtest::snapshot(entered, their);
            EXPECT_EQ(a.number("mode"), b.number("mode"));
            EXPECT_TRUE(a.vram == b.vram) << a.text(1) << "\n" << b.text(1);
            EXPECT_TRUE(a.pixels == b.pixels);
        }
        const vtest::Snapshot viewer = vtest::snapshot(started, "0001");
        EXPECT_EQ(viewer.number("mode"), c.option.empty() ? 3 : c.mode[0] == '3' ? 0x13 : 0x12);
        if (c.option.empty()) {
            EXPECT_TRUE(shows(viewer, "SHOWN") && !shows(viewer, "DECOY"));
        }
        const vtest::Snapshot menu = vtest::snapshot(started, "0002");
        EXPECT_EQ(maskbox(menu), "README~2.ANS");
        EXPECT_EQ(firstlisted(menu), "README~2.ANS");
        EXPECT_EQ(menu.ch(7, 17), 0xDB) << "a second file listed";
        EXPECT_EQ(vga(menu), c.vga);
    }
}

// A pack cut short in its data: what came before the cut is shown, and
// what damage took is named in words on standard error before the menu
// starts and again at the end, exit code 1. Whole, it says nothing.
TEST(MurvexStart, ADamagedPackSaysWhyBeforeTheMenuAndEndsWithOne) {
    NEED_ARCHIVES();
    vtest::TempDir dir;
    std::string noise;
    for (uint32_t i = 0, x = 1; i < 20000; ++i)
        noise += static_cast<char>((x = x * 69069 + 1) >> 24);
    vtest::make_zip(dir.path() / "pack.zip",
                    {{"A.ANS", picture("FIRST")}, {"B.ANS", noise}, {"C.ANS", picture("LAST")}});
    const std::string whole = vtest::read_file(dir.path() / "pack.zip");
    dir.write("cut.zip", whole.substr(0, whole.find("B.ANS") + 5000));
    const auto r = with_args(dir.path(), {"cut.zip"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string lost =
        "murvex: cut.zip: B.ANS left out: its data is damaged (ZIP decompression failed)\n"
        "murvex: cut.zip: the rest of the archive after B.ANS left out: Truncated input file "
        "(needed 15015 bytes, only 0 available)\n";
    EXPECT_EQ(r.err, lost + lost);
    EXPECT_EQ(firstlisted(vtest::snapshot(r, "0001")), "A.ANS");
    const auto sound = with_args(dir.path(), {"pack.zip"});
    EXPECT_EQ(sound.exit_code, 0) << sound.err;
    EXPECT_EQ(sound.err, "");
}

// A picture named after its directory or archive, by its name there or its
// DOS name; and a path that is a picture because nothing takes it for an
// archive. A name is looked up, never matched: "*.ans" is a file's name.
TEST(MurvexStart, ANamedPictureOpensFromADirectoryOrArchive) {
    vtest::TempDir dir;
    fs::create_directory(dir.path() / "art");
    dir.write("art/Read Me.ans", picture("SHOWN"));
    dir.write("art/readme~1.ans", picture("DECOY"));
    dir.write("art/*.ans", picture("STAR"));
    dir.write("art/A.ANS", picture("A"));
    dir.write("notes.txt", "NOTES, plain text\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string dosname, word;
    } cases[] = {
        {{"art", "Read Me.ans"}, "README~2.ANS", "SHOWN"},
        {{"art", "readme~2.ANS"}, "README~2.ANS", "SHOWN"},
        {{"art", "*.ans"}, "_~1.ANS", "STAR"},
        {{"art/*.ans"}, "_~1.ANS", "STAR"},
        {{"notes.txt"}, "NOTES.TXT", "NOTES"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (con::archives_supported) {
        vtest::make_zip(dir.path() / "pack.zip", {{"PACK/Welcome Home.ans", picture("WELCOME")},
                                                  {"PACK/A.ANS", picture("A")}});
        all.push_back({{"pack.zip", "Welcome Home.ans"}, "WELCOM~1.ANS", "WELCOME"});
        all.push_back({{"--mode", "text", "pack.zip", "welcom~1.ans"}, "WELCOM~1.ANS", "WELCOME"});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.args.back());
        const auto r = with_args(dir.path(), c.args, "Esc Esc");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(shows(vtest::snapshot(r, "0001"), c.word));
        const vtest::Snapshot menu = vtest::snapshot(r, "0002");
        EXPECT_EQ(maskbox(menu), c.dosname);
        EXPECT_EQ(firstlisted(menu), c.dosname);
        EXPECT_EQ(menu.ch(7, 17), 0xDB) << "a second file listed";
    }
}

// The mask the menu starts with: --mask's, else *.VrK, else *.* where a
// directory or archive named on the command line has nothing *.VrK lists.
// An archive is known by its content, whatever its name.
TEST(MurvexStart, TheMaskAndTheStarDotStarFallback) {
    vtest::TempDir dir;
    for (const char* d : {"ans", "vrk", "none"}) fs::create_directory(dir.path() / d);
    dir.write("ans/A.ANS", "a");
    dir.write("ans/B.ANS", "b");
    dir.write("vrk/C.VRK", "c");
    dir.write("vrk/D.ANS", "d");
    struct Case {
        fs::path cwd;
        std::vector<std::string> args;
        std::string mask, first, vga;
    } cases[] = {
        {"", {"ans"}, "*.*", "A.ANS", "--OFF--"},
        {"", {"vrk"}, "*.VrK", "C.VRK", "--OFF--"},
        {"", {"--mask", "*.ANS", "vrk"}, "*.ANS", "D.ANS", "--OFF--"},
        {"", {"--mask", "*.vrk", "ans"}, "*.vrk", "", "--OFF--"},  // asked for: no fallback
        {"", {"--mode", "640", "ans"}, "*.*", "A.ANS", "640x480"},
        {"", {"--mask=B*", "--mode", "320"}, "B*", "", "320x200"},
        {"", {"none"}, "*.*", "", "--OFF--"},
        {"ans", {}, "*.VrK", "", "--OFF--"},  // no place named: the program's own start
        {"ans", {"--mask", "?.ANS"}, "?.ANS", "A.ANS", "--OFF--"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (con::archives_supported) {
        vtest::make_zip(dir.path() / "ans.zip",
                        {{"A.ANS", "a"}, {"B.ANS", "b"}, {std::string("CAF\x90.ANS"), "c"}});
        fs::copy_file(dir.path() / "ans.zip", dir.path() / "PACK.DAT");
        all.push_back({"", {"ans.zip"}, "*.*", "A.ANS", "--OFF--"});
        all.push_back({"", {"PACK.DAT"}, "*.*", "A.ANS", "--OFF--"});
        all.push_back({"", {"--mask", "B*.*", "ans.zip"}, "B*.*", "B.ANS", "--OFF--"});
        // Typed in UTF-8, held in code page 437, as the mask box takes É.
        all.push_back(
            {"", {"--mask", "CAF\u00c9.*", "ans.zip"}, "CAF\u00c9.*", "CAF\u00c9.ANS", "--OFF--"});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.cwd.string() + " " + (c.args.empty() ? "" : c.args.back()));
        const auto r = with_args(dir.path() / c.cwd, c.args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const vtest::Snapshot menu = vtest::snapshot(r, "0001");
        EXPECT_EQ(maskbox(menu), c.mask);
        EXPECT_EQ(firstlisted(menu), c.first.empty() ? "████████████" : c.first);
        EXPECT_EQ(vga(menu), c.vga);
    }
}

// What the menu cannot show is said below the farewell: the files past its
// 200, and a listing with nothing in it. A full table, and one file fewer,
// say nothing.
TEST(MurvexStart, TheEndOfARunSaysWhatTheMenuDidNotShow) {
    vtest::TempDir dir;
    for (const char* d : {"full", "over", "empty", "other"}) fs::create_directory(dir.path() / d);
    char name[16];
    for (int i = 0; i < 201; ++i) {
        std::snprintf(name, sizeof name, "P%03d.ANS", i);
        if (i < 200) dir.write(std::string("full/") + name, "x");
        dir.write(std::string("over/") + name, "x");
    }
    dir.write("other/A.ANS", "a");
    const std::string reach =
        "; to see one of the others, name it after the folder or pack (murvex PACK NAME), or make "
        "pages of them all (murvex --gallery OUTDIR PACK)\n";
    const struct {
        const char* cwd;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"over",
         {"--mask", "*.ANS"},
         "murvex: the menu lists 200 of the 201 files matching *.ANS" + reach},
        {"", {"over"}, "murvex: the menu lists 200 of the 201 files matching *.*" + reach},
        {"full", {"--mask", "*.ANS"}, ""},
        {"empty",
         {},
         "murvex: no file here matches *.VrK; --mask '*.*' (or M, then *.*) lists every file\n"},
        {"", {"empty"}, "murvex: there is no file here to list\n"},
        {"other",
         {"--mask", "B*.*"},
         "murvex: no file here matches B*.*; --mask '*.*' (or M, then *.*) lists every file\n"},
        {"other", {"--mask", "A*.*"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cwd) + " " + (c.args.empty() ? "" : c.args.back()));
        const auto r = with_args(dir.path() / c.cwd, c.args);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, c.err);
    }
}

// A folder of a pack named after it: the menu starts there as in a
// directory named on the command line (*.VrK, else *.*, unless --mask), and
// the folders below it are named at the end with the command that shows
// each, the same for an archive and a directory.
TEST(MurvexStart, AFolderOfAPackStartsTheMenuThere) {
    vtest::TempDir dir;
    const std::vector<vtest::PackFile> files = {{"ARTIST1/ONE.VRK", "one\r\n"},
                                                {"ARTIST1/SUB/DEEP.ANS", "deep\r\n"},
                                                {"Artist Two/TWO.ANS", "two\r\n"}};
    for (const vtest::PackFile& f : files) {
        fs::create_directories((dir.path() / "pack" / f.name).parent_path());
        dir.write("pack/" + f.name, f.bytes);
    }
    struct Case {
        std::vector<std::string> args;
        std::string mask, first, err;
    } cases[] = {
        {{"@", "ARTIST1"},
         "*.VrK",
         "ONE.VRK",
         "murvex: @: ARTIST1/SUB/ left out: a folder inside the pack, not listed; to show it: "
         "murvex @ ARTIST1/SUB\n"},
        {{"@", "artist two"}, "*.*", "TWO.ANS", ""},
        {{"--mask", "*.ANS", "@", "ARTIST1/SUB"}, "*.ANS", "DEEP.ANS", ""},
        {{"@"},
         "*.*",
         "",
         "murvex: there is no file here to list\n"
         "murvex: @: ARTIST1/ left out: a folder inside the pack, not listed; to show it: "
         "murvex @ ARTIST1\nmurvex: @: Artist Two/ left out: a folder inside the pack, not "
         "listed; to show it: murvex @ 'Artist Two'\n"},
    };
    // "@" stands for the place, the directory or the archive.
    std::vector<Case> all;
    std::vector<std::string> places = {"pack"};
    if (con::archives_supported) {
        vtest::make_zip(dir.path() / "pack.zip", files);
        places.push_back("pack.zip");
    }
    for (const std::string& place : places)
        for (Case c : cases) {
            std::replace(c.args.begin(), c.args.end(), std::string("@"), place);
            for (std::size_t at; (at = c.err.find('@')) != std::string::npos;)
                c.err.replace(at, 1, place);
            all.push_back(c);
        }
    for (const Case& c : all) {
        SCOPED_TRACE(c.args[c.args.size() > 1 ? c.args.size() - 2 : 0] + " " + c.args.back());
        const auto r = with_args(dir.path(), c.args, "Esc");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const vtest::Snapshot menu = vtest::snapshot(r, "0001");
        EXPECT_EQ(maskbox(menu), c.mask);
        EXPECT_EQ(firstlisted(menu), c.first.empty() ? "████████████" : c.first);
        EXPECT_EQ(r.err, c.err);
    }
}

// Where there is no /proc (a chroot, a small container) the command line is
// still the program's: taken from what it was started with.
TEST(MurvexArguments, TakenFromTheCommandLineWithoutProc) {
    vtest::TempDir dir;
    dir.write("PIC.VRK", "hello");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_starts;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "Usage: murvex [--mask MASK] [--mode text|320|640] [--sauce] [PACK", ""},
        {{"--cat", "PIC.VRK"}, 0, "\x1b[0m", ""},
        {{"--cat", "NONE.VRK"}, 1, "", "murvex: NONE.VRK: No such file or directory\n"},
        {{"--bogus"}, 2, "", "murvex: unknown option --bogus; see --help\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        vtest::RunOptions opts;
        opts.args = c.args;
        opts.without_proc = true;
        opts.no_terminal = true;
        const auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
        if (r.exit_code == vtest::exit_no_namespace) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(r.exit_code, c.status) << r.err;
        EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
