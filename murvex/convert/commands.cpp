#include "murvex/convert/commands.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "console/console.h"
#include "murvex/convert/messages.h"
#include "murvex/convert/picture.h"

namespace murvex {

namespace {

constexpr int maxscale = 8;

// The most pixels an exported image may have, each frame: the text view's
// whole grid (720x40000) fits at scale 1, and every VGA picture at any
// scale. Beyond it the work and the file grow past what a picture needs.
constexpr uint64_t pixelbudget = 32'000'000;

// The value of `--name VALUE` or `--name=VALUE` at args[i], moving i past it.
bool option(const std::vector<std::string>& args, std::size_t& i, const char* name,
            std::string& value) {
    const std::string& a = args[i];
    const std::size_t n = std::strlen(name);
    if (a.compare(0, n, name) != 0) return false;
    if (a.size() == n) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
    }
    if (a[n] != '=') return false;
    value = a.substr(n + 1);
    return true;
}

bool readmode(const std::string& s, Viewer& v) {
    if (s == "text")
        v = Viewer::text;
    else if (s == "320")
        v = Viewer::vga320;
    else if (s == "640")
        v = Viewer::vga640;
    else
        return false;
    return true;
}

bool readscale(const std::string& s, int& scale) {
    if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    scale = std::stoi(s);
    return scale >= 1 && scale <= maxscale;
}

bool load(const std::string& path, Viewer viewer, LoadedPicture& pic, int& code) {
    if (loadpicture(path.c_str(), viewer, pic)) return true;
    // The console says why, as the viewers do on standard error: a pipe, a
    // device or a directory is "Not an ordinary file".
    code = failed(path, con::filefault());
    return false;
}

}  // namespace

int exportcommand(const std::vector<std::string>& args) {
    if (args.empty()) return usage("--export needs the PNG file to write and the picture");
    const std::string& out = args[0];
    Viewer viewer = Viewer::text;
    int scale = 1;
    std::string picture, value;
    bool havepicture = false, optionsdone = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsdone && a == "--") {
            optionsdone = true;
        } else if (!optionsdone && a.rfind("--mode", 0) == 0) {
            if (!option(args, i, "--mode", value) || !readmode(value, viewer))
                return usage("--mode takes text, 320 or 640");
        } else if (!optionsdone && a.rfind("--scale", 0) == 0) {
            if (!option(args, i, "--scale", value) || !readscale(value, scale))
                return usage("--scale takes a whole number from 1 to 8");
        } else if (!optionsdone && a.size() > 1 && a[0] == '-') {
            return usage("no such option for --export: " + con::printablename(a));
        } else if (havepicture) {
            return usage("--export takes one picture");
        } else {
            picture = a;
            havepicture = true;
        }
    }
    if (!havepicture) return usage("--export needs the picture to read");

    // The picture and the output swapped round would put a PNG file in the
    // picture's place: only a PNG file is replaced.
    if (const std::string why = con::pngrefusal(out.c_str(), picture.c_str()); !why.empty())
        return failed(out, why + " (--export takes the PNG file to write first)", 2);

    LoadedPicture pic;
    int code = 0;
    if (!load(picture, viewer, pic, code)) return code;
    const con::PngSize size = viewer == Viewer::text
                                  ? con::textpngsize(pic.rows, scale)
                                  : con::PngSize{uint64_t{pic.width} * static_cast<unsigned>(scale),
                                                 uint64_t{pic.lines} * static_cast<unsigned>(scale)};
    if (size.width * size.height > pixelbudget)
        return usage("the PNG image would be " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) +
                     " pixels, more than the " + std::to_string(pixelbudget / 1'000'000) +
                     " million an export may have; a smaller --scale fits");
    const std::string why =
        viewer == Viewer::text
            ? con::writetextpng(out.c_str(), pic.block.data(), pic.rows, scale)
            : con::writerasterpng(out.c_str(), pic.block.data(), pic.width, pic.lines, scale);
    return why.empty() ? 0 : failed(out, why);
}

int catcommand(const std::vector<std::string>& args) {
    // "--" before a picture whose name starts with a dash.
    const std::size_t first = !args.empty() && args[0] == "--" ? 1 : 0;
    if (args.size() != first + 1 || (first == 0 && args[0].size() > 1 && args[0][0] == '-'))
        return usage("--cat takes one picture");
    LoadedPicture pic;
    int code = 0;
    if (!load(args[first], Viewer::text, pic, code)) return code;
    const std::string why = con::printtext(pic.block.data(), pic.rows);
    return why.empty() ? 0 : failed("standard output", why);
}

}  // namespace murvex
