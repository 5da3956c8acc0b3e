// murvex given a directory or an art pack's archive: whole runs. An archive's
// files are shown exactly as the same files are from a directory, in every
// viewer; a hostile pack opens with what can be read and names the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/archive/archive.h"
#include "murvex/panel.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::PackFile;
using vtest::TempDir;

vtest::RunResult murvex(const fs::path& cwd, const std::string& keys, std::vector<std::string> args,
                        vtest::RunOptions opts = {}) {
    opts.keys = keys;
    opts.args = std::move(args);
    return vtest::run(MURVEX_BIN, cwd, opts);
}

std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

// A sunrise of our own: bands of colour in full and half blocks under a
// title, taller than the text screen.
std::string sunrise() {
    static const char digit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};  // PC colour to ANSI
    std::string out = "\x1b[0;1;33;44m  SUNRISE OVER VORKADELIC  \x1b[0m\r\n";
    for (int r = 0; r < 40; ++r) {
        const int c = 1 + r % 15;
        out += "\x1b[0;";
        if (c & 8) out += "1;";
        out += {'3', digit[c & 7], ';', '4', digit[r % 8], 'm'};
        out += std::string(10 + r, '\xDB') + std::string(30, '\xDF') + std::string(r % 7, '\xB1');
        out += "\r\n";
    }
    return out;
}

const std::string goodbye =
    "\x1b[1;35mthe long goodbye\r\n\x1b[0;36m\xC9\xCD\xCD\xBB\r\n\xC8\xCD\xCD\xBC\r\n";

TEST(Pack, EachViewerShowsAPackedPictureAsItShowsTheSameFileFromADirectory) {
    NEED_ARCHIVES();
    TempDir dir;
    fs::create_directory(dir.path() / "files");
    std::vector<PackFile> pack = {{"VRK-PACK/", ""}};
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"SUNRISE.VRK", sunrise()},
                                      {"the long goodbye.vrk", goodbye},
                                      {"FILE_ID.DIZ", "Vorkadelic pack"}}) {
        dir.write("files/" + name, bytes);
        pack.push_back({"VRK-PACK/" + name, bytes, name == "FILE_ID.DIZ" ? 0 : 8});
    }
    pack.push_back({"VRK-PACK/EXTRA/DEEP.VRK", "not in the directory"});
    vtest::make_zip(dir.path() / "pack.zip", pack);

    // Text mode (and its top), VGA 320x200, VGA 640x480 on the first
    // picture, then the second one in text mode again, and out.
    const std::string keys = "Enter Home Esc v Enter x Esc v Enter x Esc v Down Enter Esc Esc";
    const vtest::RunResult packed = murvex(dir.path(), keys, {"pack.zip"});
    const vtest::RunResult unpacked = murvex(dir.path() / "files", keys, {});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    // The folder below the directory is not listed, and is named for that.
    EXPECT_EQ(
        packed.err,
        "murvex: pack.zip: VRK-PACK/EXTRA/ left out: a folder inside the pack, not listed; to "
        "show it: murvex pack.zip EXTRA\n");
    EXPECT_EQ(packed.out, "\x1b[0;37;40m\n");

    const std::vector<std::string> names = vtest::snapshot_names(packed);
    ASSERT_EQ(names, vtest::snapshot_names(unpacked));
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(vtest::panel(vtest::snapshot(packed, names[0])),
              (std::vector<std::string>{"SUNRISE.VRK", "THELON~1.VRK"}));
    EXPECT_EQ(vtest::snapshot(packed, names[2]).text(1, 1, 27), "  SUNRISE OVER VORKADELIC  ");
    for (std::size_t vga : {5u, 9u}) {
        const vtest::Snapshot s = vtest::snapshot(packed, names[vga]);
        EXPECT_EQ(s.width, vga == 5 ? 320 : 640);
        EXPECT_NE(s.pixels.find_first_not_of('\0'), std::string::npos)
            << "a picture, not a black screen";
    }
    EXPECT_EQ(vtest::snapshot(packed, names[14]).text(1, 1, 16), "the long goodbye");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const vtest::Snapshot a = vtest::snapshot(packed, names[i]),
                              b = vtest::snapshot(unpacked, names[i]);
        EXPECT_TRUE(a.vram == b.vram && a.pixels == b.pixels) << "snapshot " << names[i];
    }
    EXPECT_EQ(vtest::snapshot(packed, "final").lines, vtest::snapshot(unpacked, "final").lines);
}

TEST(Pack, ADirectoryIsRunInAsIfStartedThere) {
    TempDir dir;
    fs::create_directory(dir.path() / "art");
    dir.write("OUT.VRK", "outside");
    dir.write("art/IN.VRK", "inside");
    vtest::RunOptions opts;
    opts.env = {{"VORK_SNAPSHOTS", "shots"}};  // from where murvex was started
    const vtest::RunResult r = murvex(dir.path(), "Enter Esc Esc", {"art"}, opts);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "\x1b[0;37;40m\n");
    ASSERT_TRUE(fs::exists(dir.path() / "shots" / "0002.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "art" / "shots"));
    EXPECT_EQ(vtest::read_file(dir.path() / "shots" / "0002.txt").substr(0, 6), "inside");
}

TEST(Pack, AHostilePackOpensWithWhatCanBeReadAndNamesTheRest) {
    NEED_ARCHIVES();
    const std::string big((1 << 20) + 1, 'x');
    // Twenty-five names out of place: twenty named, the rest counted.
    std::vector<PackFile> astray = {{"OK.VRK", "ok"}};
    std::string astray_err;
    for (int i = 1; i <= 25; ++i) {
        const std::string name = "../U" + std::to_string(i) + ".VRK";
        astray.push_back({name, "up"});
        if (i <= 20)
            astray_err +=
                "murvex: pack.zip: " + name + " left out: its name leads out of the archive (..)\n";
    }
    astray_err += "murvex: pack.zip: 5 more left out\n";
    struct Case {
        const char* pack;
        std::vector<PackFile> files;
        const char* listed;
        std::string err;
    } cases[] = {
        {"names out of place",
         {{"../../etc/UP.VRK", "up"}, {"/ABS.VRK", "abs"}, {"OK.VRK", "ok"}},
         "ABS.VRK OK.VRK",
         "murvex: pack.zip: ../../etc/UP.VRK left out: its name leads out of the archive (..)\n"},
        // Names that would be terminal commands (an OSC title and a screen
        // clear; a C1 CSI in UTF-8) reach standard error escaped: the
        // files are too big to keep, so that they are named.
        {"names with terminal commands",
         {{"\x1b]0;owned\x07\x1b[2J.VRK", big},
          {"\xc2\x9b"
           "31m.VRK",
           big},
          {"OK.VRK", "ok"}},
         "OK.VRK",
         "murvex: pack.zip: \\x1b]0;owned\\x07\\x1b[2J.VRK left out: it unpacks to more than 1 "
         "MiB\n"
         "murvex: pack.zip: \\xc2\\x9b31m.VRK left out: it unpacks to more than 1 MiB\n"},
        {"more left out than are named", astray, "OK.VRK", astray_err},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        TempDir dir;
        vtest::make_zip(dir.path() / "pack.zip", c.files);
        const vtest::RunResult r = murvex(dir.path(), "Esc", {"pack.zip"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::string listed;
        for (const std::string& n : vtest::panel(vtest::snapshot(r, "0001")))
            listed += (listed.empty() ? "" : " ") + n;
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(r.err, c.err);
    }

    // A bomb: one entry of 2 GiB of zeros that declares 1,000 bytes. It is
    // unpacked to a file's most, then passed over.
    TempDir dir;
    vtest::make_zip_bomb(dir.path() / "bomb.zip", "BOMB.VRK", 2048, 1000);
    const vtest::RunResult r = murvex(dir.path(), "Esc", {"bomb.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(vtest::panel(vtest::snapshot(r, "0001")).empty());
    EXPECT_EQ(r.err,
              "murvex: there is no file here to list\n"
              "murvex: bomb.zip: BOMB.VRK left out: it unpacks to more than 1 MiB\n");
}

TEST(Pack, TenThousandEntriesListTheFirstTwoHundred) {
    NEED_ARCHIVES();
    TempDir dir;
    vtest::make_zip_numbered(dir.path() / "many.zip", 10000, "P%04d.VRK", "picture %04d");
    const vtest::RunResult r =
        murvex(dir.path(), repeat("Down", 250) + "Enter Esc Esc", {"many.zip"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> names = vtest::snapshot_names(r);
    ASSERT_EQ(names.size(), 253u);
    EXPECT_EQ(vtest::selected(vtest::snapshot(r, names[0])), "P0000.VRK");
    EXPECT_EQ(vtest::selected(vtest::snapshot(r, names[250])), "P0199.VRK");
    EXPECT_EQ(vtest::snapshot(r, names[251]).text(1, 1, 12), "picture 0199");
}

}  // namespace
