// Colours named by number drawn by --export and --cat in the scene's
// reading: a PNG with a palette of them where they are few, RGB where more
// than a palette holds, the nearest VGA colours on a 16-colour terminal and
// the exact ones on a 24-bit one; the DOS reading draws none of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run.h"

namespace {

using vtest::TempDir;

const std::string E = "\x1b";
constexpr char block = '\xDB';  // a full cell of its foreground

// murvex run as a command on the picture; its standard output, or the PNG it wrote.
std::string command(std::vector<std::string> args, const std::string& bytes,
                    const char* colours = "24bit") {
    TempDir dir;
    dir.write("PIC.ANS", bytes);
    vtest::RunOptions o;
    o.args = std::move(args);
    o.args.push_back("PIC.ANS");
    o.env = {{"VORK_COLORS", colours}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    o.no_terminal = true;
    const vtest::RunResult r = vtest::run(MURVEX_BIN, dir.path(), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    if (o.args[0] == "--cat") return r.out;
    return vtest::read_file(dir.path() / "OUT.PNG");
}

// `count` full cells, each in a colour of its own: 24-bit from 0x100000 up.
std::string blocks(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out +=
            E + "[38;2;16;" + std::to_string(i / 256) + ";" + std::to_string(i % 256) + "m" + block;
    return out;
}
uint32_t blockcolour(int i) { return 0x100000u | static_cast<uint32_t>(i); }

TEST(SceneColours, ExportDrawsThemWithAPaletteWhereItHoldsThem) {
    struct Case {
        int cells;
        bool sauce;
        bool rgb;  // more colours than a palette holds
    } cases[] = {{40, true, false}, {300, true, true}, {40, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cells) + (c.sauce ? " cells, --sauce" : " cells"));
        std::vector<std::string> args = {"--export", "OUT.PNG"};
        if (c.sauce) args.push_back("--sauce");
        const vtest::PngImage png = vtest::read_png(command(args, blocks(c.cells)));
        EXPECT_EQ(!png.frame.rgb.empty(), c.rgb);
        const std::vector<uint32_t> rgb = vtest::rgb_pixels(png);
        const int cellwidth = png.frame.width / 80;
        for (int i = 0; i < c.cells; i += 13) {
            const std::size_t at = std::size_t{i / 80 * 16u + 8} * png.frame.width +
                                   static_cast<std::size_t>(i % 80 * cellwidth + 1);
            if (c.sauce)
                EXPECT_EQ(rgb.at(at), blockcolour(i)) << "cell " << i;
            else  // the DOS program's colours alone
                EXPECT_NE(rgb.at(at) & 0xFF0000, 0x100000u) << "cell " << i;
        }
    }
}

TEST(SceneColours, CatSendsExactColoursOrTheNearestOfTheSixteen) {
    const std::string own = E + "[38;2;255;0;0m" + block + E + "[48;2;0;0;255m X";
    const std::string sixteen = E + "[31m" + block + E + "[44m X";  // the nearest
    const std::string exact = command({"--cat", "--sauce"}, own);
    EXPECT_NE(exact.find("38;2;255;0;0"), std::string::npos) << exact;
    EXPECT_NE(exact.find("48;2;0;0;255"), std::string::npos) << exact;
    EXPECT_EQ(command({"--cat", "--sauce"}, own, "16"), command({"--cat"}, sixteen, "16"));
    EXPECT_EQ(command({"--cat"}, own).find("38;2;255;0;0"), std::string::npos)
        << "read in the DOS reading";
}

}  // namespace
