// The converters and packs: a pack given where a picture goes is refused by
// name, with the command that converts a picture inside it, never drawn as
// if its bytes were a picture; and PACK NAME takes a picture inside a
// directory or archive, found as the viewer finds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/arc_encode.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::TempDir;

vtest::RunResult murvex(const TempDir& dir, std::vector<std::string> args) {
    vtest::RunOptions opts;
    opts.args = std::move(args);
    opts.env = {{"VORK_COLORS", "16"}, {"LC_ALL", "C.UTF-8"}};
    opts.no_terminal = true;
    return vtest::run(MURVEX_BIN, dir.path(), opts);
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string art = "\x1b[1;33mHELLO\x1b[0;44m PACK \x1b[0m\r\n";

// Packs of one picture, ART/PIC.ANS, of the formats our own code makes, and
// the same picture in a folder.
void make_packs(const TempDir& dir) {
    vtest::make_zip(dir.path() / "pack.zip", {{"ART/PIC.ANS", art}, {"FILE_ID.DIZ", "a pack"}});
    // The name says nothing: the bytes say ZIP.
    vtest::make_zip(dir.path() / "zipped.ans", {{"PIC.ANS", art}});
    vtest::make_lha(dir.path() / "pack.lzh", {{"PIC.ANS", art}});
    dir.write("pack.arc", vtest::arc_archive({{"PIC.ANS", art}}));
    vtest::python(dir.path(),
                  "import io, tarfile\n"
                  "with tarfile.open('pack.tgz', 'w:gz') as t:\n"
                  "    i = tarfile.TarInfo('PIC.ANS'); b = " +
                      vtest::py_bytes(art) +
                      "\n"
                      "    i.size = len(b); t.addfile(i, io.BytesIO(b))\n");
    fs::create_directories(dir.path() / "folder" / "ART");
    dir.write("folder/ART/PIC.ANS", art);
    dir.write("PIC.ANS", art);
}

TEST(ConvertPacks, APackGivenAsAPictureIsRefusedByName) {
    NEED_ARCHIVES();
    TempDir dir;
    make_packs(dir);
    const struct {
        const char* file;
        const char* kind;
    } packs[] = {
        {"pack.zip", "a ZIP archive"},  {"zipped.ans", "a ZIP archive"},
        {"pack.lzh", "an LHA archive"}, {"pack.arc", "an ARC archive"},
        {"pack.tgz", "a gzip archive"}, {"folder", "a directory"},
    };
    for (const auto& p : packs) {
        const std::string file = p.file;
        const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
            {{"--info", file}, "--info"},
            {{"--cat", file}, "--cat"},
            {{"--export", "out.png", file}, "--export OUT"},
        };
        for (const auto& [args, hint] : commands) {
            const auto r = murvex(dir, args);
            EXPECT_EQ(r.exit_code, 2) << file << " " << args[0];
            EXPECT_EQ(r.err, "murvex: " + file + ": " + p.kind +
                                 "; to convert a picture inside it: murvex " + hint + " " + file +
                                 " NAME\n");
            EXPECT_EQ(r.out, "") << file << " " << args[0];
        }
        EXPECT_FALSE(fs::exists(dir.path() / "out.png")) << file;
    }
}

TEST(ConvertPacks, AnArchiveTheViewerRefusesIsRefusedTooNeverDrawn) {
    NEED_ARCHIVES();
    TempDir dir;
    // A name that says archive on text no format takes, and an old packer's
    // archive murvex does not read.
    dir.write("fake.zip", art);
    dir.write("old.ace", std::string("\0\0\0\0\0\0\0**ACE**", 14) + std::string(40, '\0'));
    for (const char* file : {"fake.zip", "old.ace"}) {
        const auto r = murvex(dir, {"--export", "out.png", file});
        EXPECT_EQ(r.exit_code, 2) << file;
        EXPECT_EQ(r.err.rfind("murvex: " + std::string(file) + ": ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("Format"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir.path() / "out.png")) << file;
    }
    EXPECT_NE(murvex(dir, {"--info", "old.ace"}).err.find("an ACE archive"), std::string::npos);
}

TEST(ConvertPacks, APictureInsideAPackIsConvertedAsTheFileItself) {
    NEED_ARCHIVES();
    TempDir dir;
    make_packs(dir);
    const auto alone = murvex(dir, {"--cat", "PIC.ANS"});
    ASSERT_EQ(alone.exit_code, 0) << alone.err;
    const struct {
        const char* pack;
        const char* name;
    } inside[] = {
        {"pack.zip", "ART/PIC.ANS"}, {"pack.zip", "art/pic.ans"}, {"zipped.ans", "PIC.ANS"},
        {"pack.lzh", "PIC.ANS"},     {"pack.arc", "PIC.ANS"},     {"pack.tgz", "PIC.ANS"},
        {"folder", "ART/PIC.ANS"},
    };
    for (const auto& i : inside) {
        const auto cat = murvex(dir, {"--cat", i.pack, i.name});
        EXPECT_EQ(cat.exit_code, 0) << i.pack << " " << cat.err;
        EXPECT_EQ(cat.out, alone.out) << i.pack;
    }
    // --info: a pack takes the operand after it; the picture after that is
    // read from where the command started, not from the pack.
    const auto info = murvex(dir, {"--info", "folder", "ART/PIC.ANS", "PIC.ANS"});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_EQ(info.out,
              "folder: ART/PIC.ANS\n  Format:    ANSI\n  no SAUCE record\n\n"
              "PIC.ANS\n  Format:    ANSI\n  no SAUCE record\n");
#ifdef VORK_HAVE_FONT
    // The PNG goes where the command was given, even from a folder pack.
    ASSERT_EQ(murvex(dir, {"--export", "alone.png", "PIC.ANS"}).exit_code, 0);
    for (const char* pack : {"pack.zip", "folder"}) {
        const auto r = murvex(dir, {"--export", "in.png", pack, "ART/PIC.ANS"});
        EXPECT_EQ(r.exit_code, 0) << pack << " " << r.err;
        EXPECT_EQ(slurp(dir.path() / "in.png"), slurp(dir.path() / "alone.png")) << pack;
        fs::remove(dir.path() / "in.png");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "folder" / "in.png"));
#endif
}

TEST(ConvertPacks, ANameNotInThePackOrAPictureAsThePackIsRefused) {
    NEED_ARCHIVES();
    TempDir dir;
    make_packs(dir);
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"--cat", "pack.zip", "NOPE.ANS"}, 1, "murvex: pack.zip: no file NOPE.ANS in it\n"},
        {{"--cat", "pack.zip", "ART"},
         1,
         "murvex: pack.zip: ART: a folder; name a picture in it\n"},
        {{"--cat", "pack.zip", "../PIC.ANS"},
         1,
         "murvex: pack.zip: ../PIC.ANS: leads out of it (..); name a file or folder inside it\n"},
        {{"--export", "out.png", "PIC.ANS", "PIC.ANS"},
         2,
         "murvex: PIC.ANS: a picture, not a directory or archive\n"},
        {{"--export", "out.png", "pack.zip", "ART/PIC.ANS", "PIC.ANS"},
         2,
         "murvex: --export OUT.png takes one picture, or a directory or archive and a picture's "
         "name in it; many go into a folder: --export OUTDIR/; see murvex --help\n"},
    };
    for (const auto& c : cases) {
        const auto r = murvex(dir, c.args);
        EXPECT_EQ(r.exit_code, c.code) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
