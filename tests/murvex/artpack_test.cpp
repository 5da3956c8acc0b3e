// The bundled art pack: every file is listed by the default mask, and every
// viewer shows it without a single cell the picture left undefined.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "console/console.h"
#include "console/dos/wildcard.h"
#include "murvex/sauce/sauce.h"
#include "murvex/textview/textgrid.h"
#include "murvex/textview/viewtext.h"
#include "murvex/vga/views.h"
#include "support/console_fixture.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

const fs::path artdir = fs::path(SOURCE_DIR) / "art";

std::vector<std::string> pack() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(artdir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ArtPack, EveryFileMatchesTheDefaultMaskAsItsOwnDosName) {
    auto names = pack();
    ASSERT_GE(names.size(), 6u);
    for (const auto& n : names) {
        EXPECT_TRUE(con::dos_match("*.VrK", n)) << n;
        std::string upper = n;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(n, upper) << "listed under another name";
        EXPECT_LE(n.size(), 12u);
    }
}

// Each carries its credits as published art does: a sound SAUCE record of
// the group's, for an ANSi picture 80 columns wide, its size the bytes
// before the Ctrl-Z.
TEST(ArtPack, EveryFileCarriesItsRecord) {
    for (const auto& n : pack()) {
        SCOPED_TRACE(n);
        const std::string bytes = vtest::read_file(artdir / n);
        const std::size_t tail = std::min(bytes.size(), murvex::saucetailmax);
        const auto record =
            murvex::parsesauce(std::string_view(bytes).substr(bytes.size() - tail), bytes.size());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->faults, std::vector<std::string>{});
        EXPECT_EQ(record->group, "Vorkadelic");
        EXPECT_FALSE(record->title.empty());
        EXPECT_FALSE(record->author.empty());
        EXPECT_EQ(record->filesize, bytes.find('\x1a'));
        EXPECT_EQ(murvex::saucetype(*record), "Character / ANSi");
        EXPECT_EQ(murvex::saucecolumns(*record), 80);
    }
}

class ArtPackRendering : public vtest::ConsoleTest {};

// Renders as the text viewer loads: prescan, blank the picture area, render.
// Whatever the grid held before must not show on any row the viewer can show.
TEST_F(ArtPackRendering, TextGridHasNoUndefinedCell) {
    vtest::CurrentDir here(artdir);
    for (const auto& name : pack()) {
        std::vector<uint8_t> shown[2];
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<uint8_t> grid(murvex::textgridbytes, pass == 0 ? 0xFF : 0x00);
            con::File* f = con::fopen(name.c_str(), "rb");
            ASSERT_NE(f, nullptr) << name;
            bool hasesc = false;
            uint32_t lines = 0;
            murvex::prescan(f, hasesc, lines);
            con::fclose(f);
            const uint32_t bufsize =
                murvex::picturearea(hasesc, static_cast<uint32_t>(fs::file_size(name)), lines);
            for (uint32_t i = 0; i < bufsize; i += 2) grid[i] = 32, grid[i + 1] = 15;
            f = con::fopen(name.c_str(), "rb");
            const uint32_t lastrow = murvex::renderansi(f, grid.data(), bufsize, hasesc);
            con::fclose(f);
            const uint32_t rows = std::max<uint32_t>(lastrow, 24) + 1;
            shown[pass].assign(grid.begin(), grid.begin() + rows * murvex::textrowbytes);
        }
        EXPECT_EQ(shown[0], shown[1]) << name;
    }
}

// The rasters start from a block full of 0xFF: any byte left over would not
// be a colour at all.
TEST_F(ArtPackRendering, RastersHoldOnlyColoursWhereTheViewersLook) {
    vtest::CurrentDir here(artdir);
    std::vector<uint8_t> block(450000);
    for (const auto& name : pack()) {
        std::fill(block.begin(), block.end(), 0xFF);
        const uint32_t r320 = murvex::rasterize(murvex::vga320.raster, name.c_str(), block.data());
        // Windows of 200 lines start at any row up to the last.
        const std::size_t shown320 = std::min<std::size_t>(450000, r320 * 480 + 64000);
        EXPECT_TRUE(
            std::all_of(block.begin(), block.begin() + shown320, [](uint8_t p) { return p <= 15; }))
            << name << " in 320x200";

        std::fill(block.begin(), block.end(), 0xFF);
        const uint32_t r640 = murvex::rasterize(murvex::vga640.raster, name.c_str(), block.data());
        const std::size_t shown640 = std::min<std::size_t>(450000, (r640 + 1) * 1200);
        EXPECT_TRUE(
            std::all_of(block.begin(), block.begin() + shown640, [](uint8_t p) { return p <= 15; }))
            << name << " in 640x480";
        EXPECT_LE(r320, 375u) << name;
        EXPECT_LE(r640, 374u) << name;
    }
}

// Each picture through each viewer in a whole run: shown, scrolled, left.
TEST(ArtPack, EveryViewerShowsEveryPicture) {
    vtest::TempDir dir;
    for (const auto& e : fs::directory_iterator(artdir))
        fs::copy(e.path(), dir.path() / e.path().filename());
    const auto names = pack();
    for (int mode = 0; mode < 3; ++mode) {
        std::string keys;
        for (int v = 0; v < mode; ++v) keys += "v ";
        for (std::size_t i = 0; i < names.size(); ++i) keys += "Enter End PgUp Down Home Esc Down ";
        auto r = vtest::run(MURVEX_BIN, dir.path(), vtest::RunOptions{keys + "Esc"});
        ASSERT_EQ(r.exit_code, 0) << "viewer " << mode << ": " << r.err;
        // Every picture drew something in its first screen.
        int pictures = 0;
        for (const auto& s : vtest::snapshot_names(r)) {
            const fs::path pgm = r.snapshots / (s + ".pgm");
            if (mode == 0) {
                auto snap = vtest::snapshot(r, s);
                if (snap.text(2, 11, 15) != "Speed") ++pictures;
            } else if (fs::exists(pgm)) {
                std::string data = vtest::read_file(pgm);
                if (std::any_of(data.end() - 64000, data.end(), [](char p) { return p != 0; }))
                    ++pictures;
            }
        }
        EXPECT_GE(pictures, static_cast<int>(names.size()) * 5) << "viewer " << mode;
    }
}

}  // namespace
