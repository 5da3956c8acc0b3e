// murvex's converter refusing what it cannot export, leaving the folder as
// it was, and replacing a PNG file already there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "murvex/convert/convert_fixture.h"
#include "support/run.h"

namespace {

using namespace convert_tests;

// Every name in the directory with its bytes and permissions.
std::map<std::string, std::string> contents(const TempDir& dir) {
    // Keyed by file name, so two snapshots compare equal whatever order the directory iterator
    // yields its entries in.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        // symlink_status takes the link's own permission bits rather than its target's, so a
        // symbolic link is recorded as itself.
        const auto perms = std::filesystem::symlink_status(e.path()).permissions();
        // Each value is the permission bits, a colon, then the file's bytes; an entry that is not
        // a regular file records its permissions alone.
        out[e.path().filename()] = std::to_string(static_cast<int>(perms)) + ":" +
                                   (e.is_regular_file() ? vtest::read_file(e.path()) : "");
    }
    return out;
}

// Every case must give its exit code and its exact stderr text, and must leave every name in the
// directory as it was, bytes and permissions alike.
TEST(MurvexExport, RefusesWhatItCannotReadOrMakeSenseOf) {
    TempDir dir;
    dir.write("PIC.VRK", "hello");
    // The eight-byte PNG signature: a file that starts with it counts as a PNG file when it is
    // named as the output.
    const std::string png_signature = "\x89PNG\r\n\x1a\n";
    // A picture that is a PNG file by its first bytes, under a second name too.
    dir.write("PNGLIKE.VRK", png_signature + "hello");
    // SAME.PNG and PNGLIKE.VRK are one file under two names, so naming it as the output is caught
    // as the picture itself, though it looks like a PNG file.
    std::filesystem::create_hard_link(dir.path() / "PNGLIKE.VRK", dir.path() / "SAME.PNG");
    std::filesystem::create_symlink(dir.path() / "PIC.VRK", dir.path() / "LINK.PNG");
    // Empty, so it lacks the signature and is kept as "not a PNG file".
    dir.write("EMPTY.PNG", "");
    // 700 rows: at scale 8, 5760x89600 pixels, over the budget.
    std::string tall;
    for (int i = 0; i < 700; ++i) tall += "row\r\n";
    dir.write("TALL.VRK", tall);
    auto at = [&](const char* name) { return (dir.path() / name).string(); };
    const std::string pic = at("PIC.VRK"), out = at("O.PNG"), missing = at("NONE.VRK");
    // The expected message writes these raw bytes out as backslash-x escapes, as c1_shown spells
    // it.
    const std::string c1_name =
                          at("\x9b"
                             "2J\xc2\x9b"
                             "2J.VRK"),
                      c1_shown = at("\\x9b2J\\xc2\\x9b2J.VRK");
    // The tail of every "not replaced" message, which says which argument is read as the output.
    const std::string first = " (--export takes the PNG file to write first)\n";
    // A command line that makes no sense: what is wrong, then where to read more.
    auto usage = [](const std::string& why) { return "murvex: " + why + "; see murvex --help\n"; };
    // These messages are shared, because several malformed values of one option must each end in
    // the same text.
    const std::string scale = usage("--scale takes a whole number from 1 to 8"),
                      columns = usage("--columns takes a whole number from 1 to 65,535"),
                      font = usage(
                          "--font takes vga, vga50 or ega, with a code page (vga-850), ps2-rom, "
                          "or a SAUCE font name (\"IBM VGA 850\")"),
                      textonly = usage(
                          "--columns, --ice, --font, --spacing and --aspect are for --mode text");
    // The caller passes the size already formatted with thousands separators, as in "5,760x89,600
    // pixels, 516,096,000".
    auto toolarge = [&](const std::string& size) {
        return usage("the PNG image would be " + size +
                     ": at most 128,000,000; a smaller --scale fits");
    };
    // An existing output that is not replaced, together with the reason it was left alone.
    auto kept = [&](const std::string& file, const std::string& why) {
        return "murvex: " + file + ": " + why + ", not replaced" + first;
    };
    // The other image type is judged by the last extension and regardless of case, so O.png.Webp
    // is taken as WebP and O.JPEG as JPEG.
    auto othertype = [](const std::string& file, const std::string& type) {
        return "murvex: " + file + ": a " + type +
               " name; --export writes PNG images alone (OUT.png)\n";
    };
    // args goes to exportcommand as given; code and message are the exit status and the whole
    // stderr text.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {{out, missing}, 1, "murvex: " + missing + ": No such file or directory\n"},
        {{out, c1_name}, 1, "murvex: " + c1_shown + ": No such file or directory\n"},
        {{out, dir.path().string()},
         2,
         "murvex: " + dir.path().string() +
             ": a directory; to convert a picture inside it: murvex --export OUT " +
             dir.path().string() + " NAME\n"},
        {{out, "/dev/null"}, 1, "murvex: /dev/null: Not an ordinary file\n"},
        {{out, "/proc/self/mem"}, 1, "murvex: /proc/self/mem: Input/output error\n"},
        {{dir.path().string(), pic}, 1, "murvex: " + dir.path().string() + ": Is a directory\n"},
        // The picture and the output swapped round, the picture itself under
        // any name, a file that is no PNG: left as they are.
        {{pic, at("TALL.VRK")}, 2, kept(pic, "not a PNG file")},
        {{pic, pic}, 2, kept(pic, "the picture to read")},
        {{at("SAME.PNG"), at("PNGLIKE.VRK")}, 2, kept(at("SAME.PNG"), "the picture to read")},
        {{at("LINK.PNG"), pic}, 2, kept(at("LINK.PNG"), "the picture to read")},
        {{at("EMPTY.PNG"), pic}, 2, kept(at("EMPTY.PNG"), "not a PNG file")},
        // A name that says another image type would hold PNG bytes under it.
        {{at("O.jpg"), pic}, 2, othertype(at("O.jpg"), "JPEG")},
        {{at("O.JPEG"), pic}, 2, othertype(at("O.JPEG"), "JPEG")},
        {{at("O.png.Webp"), pic}, 2, othertype(at("O.png.Webp"), "WebP")},
        {{at("O.tiff"), pic}, 2, othertype(at("O.tiff"), "TIFF")},
        {{at("O.svg"), pic}, 2, othertype(at("O.svg"), "SVG")},
        {{at("O.gif"), pic}, 2, othertype(at("O.gif"), "GIF")},
        {{at("O.bmp"), pic}, 2, othertype(at("O.bmp"), "BMP")},
        {{out, "--scale", "8", at("TALL.VRK")}, 2, toolarge("5,760x89,600 pixels, 516,096,000")},
        {{out, "--mode", "80", pic}, 2, usage("--mode takes text, 320 or 640")},
        {{out, "--scale", "0", pic}, 2, scale},
        {{out, "--scale", "9", pic}, 2, scale},
        {{out, "--scale", pic}, 2, scale},
        {{out, pic, pic, pic},
         2,
         usage("--export OUT.png takes one picture, or a directory or archive and a picture's "
               "name in it; many go into a folder: --export OUTDIR/")},
        {{out}, 2, usage("--export needs the picture to read")},
        {{out, "-x", pic}, 2, usage("no such option for --export: -x")},
        {{out, "--columns", "0", pic}, 2, columns},
        {{out, "--columns=65536", pic}, 2, columns},
        {{out, "--columns", "1e2", pic}, 2, columns},
        {{out, "--columns", "", pic}, 2, columns},
        {{out, "--columns", "-80", pic}, 2, columns},
        {{out, "--font", "cga", pic}, 2, font},
        {{out, "--font=VGA", pic}, 2, font},
        {{out, "--font", "vga-864", pic}, 2, font},  // a code page murvex has no font of
        {{out, "--font", "ega-ps2-rom", pic}, 2, font},
        {{out, "--font", "IBM VGA 437x", pic}, 2, font},
        {{out, "--aspect=1", pic}, 2, usage("no such option for --export: --aspect=1")},
        {{out, "--mode", "320", "--aspect", pic}, 2, textonly},
        {{out, "--spacing", "10", pic}, 2, usage("--spacing takes 8 or 9")},
        {{out, "--ice=1", pic}, 2, usage("no such option for --export: --ice=1")},
        {{out, "--mode", "320", "--ice", pic}, 2, textonly},
        {{out, "--columns", "160", "--mode=640", pic}, 2, textonly},
        // Twice as wide, twice the pixels: the grid's width counts in the budget.
        {{out, "--columns", "160", "--scale", "4", at("TALL.VRK")},
         2,
         toolarge("5,760x44,800 pixels, 258,048,000")},
        {{out, "-\x9b\xc2\x9bx", pic}, 2, usage("no such option for --export: -\\x9b\\xc2\\x9bx")},
    };
    // Taken once, before any case runs, so a file written or changed by one case would fail that
    // case and every case after it.
    const auto before = contents(dir);
    for (const Case& c : cases) {
        std::string shown;
        // A label joined from the arguments, so that a failure names its case.
        for (const auto& a : c.args) shown += " " + a;
        // Capture starts before the call so that the comparison sees the whole of what was
        // written.
        testing::internal::CaptureStderr();
        EXPECT_EQ(exportcommand(c.args), c.code) << shown;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << shown;
        EXPECT_EQ(contents(dir), before) << shown;
    }
}

// A PNG file already there is replaced.
TEST(MurvexExport, ReplacesAPngFile) {
    TempDir dir;
    dir.write("PIC.VRK", "\x1b[1;31mhello");
    // It starts with the PNG signature, so the converter replaces it rather than keeping it as
    // "not a PNG file".
    dir.write("OLD.PNG", "\x89PNG\r\n\x1a\nold");
    const std::string old = (dir.path() / "OLD.PNG").string();
    ASSERT_EQ(exportcommand({old, (dir.path() / "PIC.VRK").string()}), 0);
    // 720 is 80 columns of 9-dot cells, which shows that the new image has replaced the old bytes.
    EXPECT_EQ(vtest::read_png(vtest::read_file(old)).frame.width, 720);
}

}  // namespace
