// The scene's reading (--export --sauce) beside Debian's ansilove -S, the
// converter the scene's archives draw with, on pictures written here: each
// row of the table a record's look, compared cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/monitor/font.h"
#include "murvex/convert/convert_fixture.h"
#include "support/ansilove_compare.h"

namespace {

using namespace convert_tests;
using con::FontFace;

// A picture as the scene draws one, `rows` rows of 80 cells ending in CR LF:
// a frame of line drawing, rows of shades and blocks in changing colours,
// and text in every printable code (the high codes where an Amiga font has
// letters), so that any glyph drawn otherwise shows. All but three: Å, ¢
// and ¥ of code page 437, whose glyphs murvex takes from IBM's design
// (console/monitor/ibm437_sources.h) where ansilove's font differs; the
// Amiga fonts' glyphs for them are held against ansilove's by the font
// tests. A case may leave out other codes (`skip`).
std::string scene_picture(int rows, std::string_view skip = "\x8F\x9B\x9D") {
    std::string out = sgr(11, 1) + "\xC9" + std::string(78, '\xCD') + "\xBB\r\n";
    int code = 32;
    for (int r = 1; r + 1 < rows; ++r) {
        out += sgr(11, 1) + "\xBA";
        for (int c = 0; c < 78; ++c) {
            if (c % 6 == 0) out += sgr((r * 5 + c) % 16, (r + c / 6) % 8);
            if (r % 3 == 0) {
                out += "\xB0\xB1\xB2\xDB\xDC\xDF"[(r + c) % 6];
            } else {
                out += static_cast<char>(code);
                do code = code == 255 ? 32 : code + 1;
                while (skip.find(static_cast<char>(code)) != std::string_view::npos);
            }
        }
        out += sgr(11, 1) + "\xBA\r\n";
    }
    return out + sgr(11, 1) + "\xC8" + std::string(78, '\xCD') + "\xBC" + sgr(7, 0);
}

// The picture with a record: its font, its flags (iCE, spacing, aspect).
std::string with_record(const std::string& font, uint8_t flags, int rows = 12,
                        std::string_view skip = "\x8F\x9B\x9D") {
    vtest::SauceRecord record;
    record.picture = scene_picture(rows, skip);
    record.tinfo[1] = static_cast<uint16_t>(rows);
    record.font = font;
    record.flags = flags;
    return record.bytes();
}

// The picture with a record of its width and height: `columns` wide, each
// row a cell short of the edge (where converters differ on the wrap), the
// codes and colours changing along it.
std::string sized(int columns, int rows) {
    std::string body;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // A change every 20 cells keeps 6,000 rows under a file's 1 MiB.
            if (c % 20 == 0) body += sgr((r + c / 20) % 15 + 1, (r * 3 + c / 20) % 8);
            body += static_cast<char>(c % 13 == 12 ? '\xDB' : 'A' + (r + c) % 26);
        }
        body += "\r\n";
    }
    vtest::SauceRecord record;
    record.picture = body + sgr(7, 0);
    record.tinfo[0] = static_cast<uint16_t>(columns);
    record.tinfo[1] = static_cast<uint16_t>(rows);
    record.flags = 0x02;
    return record.bytes();
}

// The 12-row picture with `extra` written into it after its fourth row: a
// few cells of today's sequences among the scene's usual ones.
std::string with_sequences(const std::string& extra) {
    vtest::SauceRecord record;
    std::string picture = scene_picture(12);
    std::size_t at = 0;
    for (int r = 0; r < 4; ++r) at = picture.find("\r\n", at) + 2;
    record.picture = picture.insert(at, extra);
    record.tinfo[1] = 13;
    record.flags = 0x02;
    return record.bytes();
}

// Each case one line: what the record asks, the picture, the font murvex
// draws it in (where the build has it, not a cell may be apart; else at
// most 1%), ansilove's options (-S: the record's look), and for the legacy
// aspect the picture unstretched. Cells are 8x16 pixels of the images.
struct Case {
    const char* what;
    std::string picture;
    FontFace face = FontFace::cp437;
    std::vector<std::string> peer = {"-S"};
    std::string unstretched = {};
    bool peer_differs = false;  // ansilove draws a few of its cells otherwise
};

TEST(SceneReading, DrawsAsAnsiloveDrawsTheRecordsLook) {
    if (!vtest::ansilove_installed())
        GTEST_SKIP() << "ansilove is not installed (scripts/setup.sh installs it)";
    const Case cases[] = {
        // ansilove -S draws "Amiga Topaz 1" in its VGA font: the font is asked by name.
        {"Amiga Topaz 1", with_record("Amiga Topaz 1", 0), FontFace::topaz1, {"-f", "topaz500"}},
        {"Amiga Topaz 1+", with_record("Amiga Topaz 1+", 0), FontFace::topaz1plus},
        {"Amiga Topaz 2", with_record("Amiga Topaz 2", 0), FontFace::topaz2},
        {"Amiga Topaz 2+", with_record("Amiga Topaz 2+", 0), FontFace::topaz2plus},
        {"Amiga P0T-NOoDLE", with_record("Amiga P0T-NOoDLE", 0), FontFace::potnoodle},
        {"Amiga MicroKnight", with_record("Amiga MicroKnight", 0), FontFace::microknight},
        {"Amiga MicroKnight+", with_record("Amiga MicroKnight+", 0), FontFace::microknightplus},
        {"Amiga mOsOul", with_record("Amiga mOsOul", 0), FontFace::mosoul},
        {"spacing not given", with_record("IBM VGA", 0)},
        {"spacing 8, iCE", with_record("IBM VGA", 0x03)},
        {"legacy aspect",
         with_record("IBM VGA", 0x0A, 30),
         {},
         {"-S"},
         with_record("IBM VGA", 2, 30)},
        {"IBM VGA 850", with_record("IBM VGA 850", 0x02), FontFace::cp850},
        // ansilove's 852 font is another design than its 437 one where the
        // two share a character (its ", 7, R, C cedilla, A diaeresis...),
        // which murvex draws in 437's, and draws L acute, L caron, t caron
        // and d caron otherwise than console-data's Latin 2 font: those codes
        // are left out, the rest (N acute, l stroke, o double acute...) held.
        {"IBM VGA 852",
         with_record("IBM VGA 852", 0x02, 12,
                     "\x22\x37\x52\x60\x76\x7C\x7E\x80\x87\x8E\x90\x91\x92\x95\x96\x9C"
                     "\x9E\xAA\xAD\xAF\xB5\xB6\xB8\xCF\xD3\xD4\xE0\xF0\xF6\xF7\xF9\xFE"),
         FontFace::cp852},
        {"IBM VGA 857", with_record("IBM VGA 857", 0x02), FontFace::cp857},
        {"IBM VGA 865", with_record("IBM VGA 865", 0x02), FontFace::cp865},
        {"IBM VGA 866", with_record("IBM VGA 866", 0x02), FontFace::cp866},
        // Today's sequences: PabloDraw's t is drawn alike; ansilove 4.1 takes
        // xterm's 256 colours and leaves them out (their few cells apart), and
        // a TAB moves it 8 on (a cell apart a TAB), where ours stops at 8.
        {"PabloDraw 24-bit t", with_sequences("\x1b[1;255;0;0t\x1b[0;0;0;128tPABLO DRAW\r\n")},
        {"xterm 38;5",
         with_sequences("\x1b[38;5;196mIDX\x1b[0m \x1b[48;5;21mBG\x1b[0m\r\n"),
         FontFace::cp437,
         {"-S"},
         {},
         true},
        // Its 38;2 ends early: the rest, "8;2;255;128;0m", is drawn as text.
        {"xterm 38;2",
         with_sequences("\x1b[0;37mRGB: \x1b[38;2;255;128;0mRGB\r\n"),
         FontFace::cp437,
         {"-S"},
         {},
         true},
        {"TAB stops", with_sequences("\x1b[0;37mA\tB\tC\r\n"), FontFace::cp437, {"-S"}, {}, true},
        {"width 420", sized(420, 30)},
        {"6,000 rows", sized(80, 6000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const vtest::PeerComparison got =
            vtest::compare_with_ansilove(dir.path(), c.picture, c.peer, 8, 16, c.unstretched);
        ASSERT_EQ(got.failed, "");
        EXPECT_EQ(got.ours_width, got.peer_width);
        EXPECT_EQ(got.ours_height, got.peer_height);
        EXPECT_LE(got.fraction(), 0.01) << got.apart << " of " << got.cells << " cells apart";
        if (!c.peer_differs && con::glyph_table(con::TextFont::vga, c.face).height != 0) {
            EXPECT_EQ(got.apart, 0) << "of " << got.cells << " cells";
        }
    }
}

}  // namespace
