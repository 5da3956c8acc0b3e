/*
 * Parses the arguments of --export, --cat and --gallery into ConvertOptions. Each value is checked
 * against its range, and the remaining arguments are gathered as pictures; for --gallery these are
 * the output folder, then the packs. Options are matched in both --name VALUE and --name=VALUE
 * forms, each only for the commands that take it. Each set flag records what the command line
 * gave, so that takesauce leaves it alone. Checks that need every argument, such as refusing
 * text-only options in a VGA mode and the operand counts, run after the loop.
 */
#include "murvex/convert/options.h"

#include <cstring>
#include <optional>
#include <utility>

#include "murvex/convert/fromsauce.h"
#include "murvex/convert/messages.h"
#include "murvex/viewer/maskrule.h"

namespace murvex {

namespace {

// The value of `--name VALUE` or `--name=VALUE` at args[i], moving i past it.
bool option(const std::vector<std::string>& args, std::size_t& i, const char* name,
            std::string& value) {
    const std::string& a = args[i];
    const std::size_t n = std::strlen(name);
    // This is a prefix test only. The checks after it refuse "--modex" (no '=' after the name) and
    // a bare "--mode" given last (no value to take), and the caller then returns that option's
    // usage message.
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

// Whether args[i] is the option `name`, alone or with a value.
bool named(const std::string& arg, const char* name) {
    const std::size_t n = std::strlen(name);
    // Matches the option with or without an attached value, so the branch is chosen by name before
    // option() checks that a value is there.
    return arg.compare(0, n, name) == 0 && (arg.size() == n || arg[n] == '=');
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

// A whole number from `low` to `high`, in digits alone.
bool readnumber(const std::string& s, int low, int high, int& n) {
    // The length cap keeps stoi from overflowing: for high 8 at most one digit is allowed, so "08"
    // and "9999999999" are refused before any conversion. "0" passes here and then fails the range
    // test.
    if (s.empty() || s.size() > std::to_string(high).size() ||
        s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    n = std::stoi(s);
    return n >= low && n <= high;
}

// A height alone (code page 437), a height and a code page ("vga-850"), the
// PS/2 ROM's design, or a SAUCE font name ("IBM VGA 850").
bool readfont(const std::string& s, con::TextLook& look) {
    constexpr std::pair<const char*, con::TextFont> sizes[] = {
        {"vga", con::TextFont::vga}, {"vga50", con::TextFont::vga50}, {"ega", con::TextFont::ega}};
    if (s == "ps2-rom") {
        look.font = con::TextFont::vga;
        look.face = con::FontFace::ps2_rom;
        return true;
    }
    // With no dash, size is the whole string and only code page 437 matches; "vga-850" splits into
    // the height vga and the page 850.
    const std::size_t dash = s.find('-');
    const std::string size = s.substr(0, dash);
    for (const auto& [name, font] : sizes) {
        if (size != name) continue;
        for (const con::FaceName& n : con::face_names)
            if (n.face != con::FontFace::ps2_rom &&
                (dash == std::string::npos ? n.face == con::FontFace::cp437
                                           : s.substr(dash + 1) == n.name)) {
                look.font = font;
                look.face = n.face;
                return true;
            }
        // A known height with an unknown code page is refused here, and is not tried as a SAUCE
        // name.
        return false;
    }
    // Anything that does not begin with a height word, such as "IBM VGA 850", is read as a SAUCE
    // font name.
    if (const std::optional<FontChoice> font = saucefont(s)) {
        look.font = font->font;
        look.face = font->face;
        return true;
    }
    return false;
}

constexpr int maxjobs = 256;

// A mask as the mask box takes one: 1 to its length of the characters it
// lets be typed.
bool typablemask(const std::string& v) {
    // An empty or overlong mask is refused, and so is any byte at 0x80 or above, before maskchar
    // is asked about it.
    bool typable = !v.empty() && v.size() <= masklength;
    for (const char c : v)
        typable = typable && static_cast<unsigned char>(c) < 0x80 &&
                  maskchar(static_cast<unsigned char>(c));
    return typable;
}

// An address as --site-url takes one: http or https, a host, and a path of
// plain characters only, no query, fragment or user; its trailing '/'
// added. Every page and feed names it, so nothing in it may need escaping
// or lead elsewhere than the site.
bool readsiteurl(const std::string& v, std::string& out) {
    std::size_t at = 0;
    // A value starting with neither scheme leaves at 0 and is refused; otherwise at is the length
    // of the scheme matched.
    for (const char* scheme : {"https://", "http://"})
        if (v.starts_with(scheme)) at = std::string_view(scheme).size();
    // Beyond the scheme, the value must be at most 512 characters, have something after the
    // scheme, and begin there with a host rather than a path or a port.
    if (at == 0 || v.size() > 512 || at >= v.size() || v[at] == '/' || v[at] == ':') return false;
    for (std::size_t i = at; i < v.size(); ++i) {
        const char c = v[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("-._~/:").find(c) != std::string_view::npos;
        if (!plain) return false;
    }
    // A value without a trailing '/' gets one; one already there is not doubled.
    out = v.back() == '/' ? v : v + "/";
    return true;
}

// Why --gallery's operands make no sense, or nothing.
std::string galleryoperands(const ConvertOptions& o) {
    // The first operand is the folder to write and every later one is a pack to read, so at least
    // two are needed.
    if (o.pictures.empty()) return "--gallery needs the folder to write and the packs";
    if (o.pictures.size() < 2) return "--gallery needs the packs to read";
    return {};
}

// The options each command takes, for naming the one a mistyped option meant.
std::vector<std::string> commandoptions(ConvertCommand command) {
    switch (command) {
    case ConvertCommand::exportpng:
        return {"--mode",    "--scale",  "--columns", "--ice", "--font",
                "--spacing", "--aspect", "--sauce",   "--lf"};
    case ConvertCommand::gallery:
        return {"--jobs", "--mask", "--no-sauce", "--lf", "--site-url"};
    // Every other command, --cat here, offers these names for the nearest-option hint.
    default:
        return {"--columns", "--ice", "--sauce", "--baud", "--lf", "--width"};
    }
}

}  // namespace

std::string readoptions(const std::vector<std::string>& args, std::size_t first,
                        ConvertCommand command, ConvertOptions& out) {
    const bool png = command == ConvertCommand::exportpng;
    const bool gallery = command == ConvertCommand::gallery;
    const std::string name = png ? "--export" : gallery ? "--gallery" : "--cat";
    // The gallery draws as its pictures' records say unless told not to.
    if (gallery) out.sauce = true;
    bool optionsdone = false;
    std::string value;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A word shorter than two characters, such as "-", or any word after "--", is an operand.
        if (optionsdone || a.size() < 2 || a[0] != '-') {
            // Reached for a dash word only after "--" or as a lone "-". Only the gallery's folder
            // is refused for starting with '-'; later packs may.
            if (gallery && out.pictures.empty() && !a.empty() && a[0] == '-')
                return "--gallery writes no folder whose name begins with '-' (" +
                       con::printablename(a) + "): give it as ./" + con::printablename(a);
            out.pictures.push_back(a);
        } else if (gallery && out.pictures.size() > 1) {
            return "--gallery takes its options before the packs, not " + con::printablename(a);
        } else if (a == "--") {
            optionsdone = true;
        } else if (png && named(a, "--mode")) {
            if (!option(args, i, "--mode", value) || !readmode(value, out.viewer))
                return "--mode takes text, 320 or 640";
        } else if (png && named(a, "--scale")) {
            if (!option(args, i, "--scale", value) || !readnumber(value, 1, 8, out.scale))
                return "--scale takes a whole number from 1 to 8";
        } else if (gallery && named(a, "--jobs")) {
            int n = 0;
            if (!option(args, i, "--jobs", value) || !readnumber(value, 1, maxjobs, n))
                return "--jobs takes a whole number from 1 to " + std::to_string(maxjobs);
            out.jobs = static_cast<unsigned>(n);
        } else if (gallery && named(a, "--mask")) {
            if (!option(args, i, "--mask", value) || !typablemask(value))
                return "--mask takes 1 to " + std::to_string(masklength) +
                       " characters as the mask box does (no '\\')";
            out.mask = value;
        } else if (gallery && named(a, "--site-url")) {
            if (!option(args, i, "--site-url", value) || !readsiteurl(value, out.siteurl))
                return "--site-url takes the gallery's address on the web, "
                       "http:// or https:// and a plain path (no query, no user)";
        } else if (gallery && a == "--no-sauce") {
            out.sauce = false;
        } else if (!gallery && named(a, "--columns")) {
            int n = 0;
            if (!option(args, i, "--columns", value) ||
                !readnumber(value, 1, static_cast<int>(picturecolumnsmax), n))
                return "--columns takes a whole number from 1 to " + grouped(picturecolumnsmax);
            out.look.columns = static_cast<uint32_t>(n);
            out.columnsset = true;
        } else if (!gallery && a == "--ice") {
            out.look.ice = out.iceset = true;
        } else if (command == ConvertCommand::cat && named(a, "--width")) {
            int n = 0;
            if (!option(args, i, "--width", value) ||
                !readnumber(value, 1, static_cast<int>(picturecolumnsmax), n))
                return "--width takes a whole number from 1 to " + grouped(picturecolumnsmax);
            out.width = static_cast<uint32_t>(n);
        } else if (!png && named(a, "--baud")) {
            // readbaud gives 0 for a value it refuses; that zero is stored and the usage message
            // returned.
            if (!option(args, i, "--baud", value) || (out.baud = con::readbaud(value)) == 0)
                return "--baud takes bits a second from 300 to 115200";
        } else if (named(a, "--lf")) {
            if (!option(args, i, "--lf", value) || (value != "newline" && value != "feed"))
                return "--lf takes newline or feed";
            out.lf = value == "newline" ? LfRule::newline : LfRule::feed;
        } else if (!gallery && a == "--sauce") {
            out.sauce = true;
        } else if (png && named(a, "--font")) {
            if (!option(args, i, "--font", value) || !readfont(value, out.look))
                return "--font takes vga, vga50 or ega, with a code page (vga-850), ps2-rom, "
                       "or a SAUCE font name (\"IBM VGA 850\")";
            out.fontset = true;
        } else if (png && a == "--aspect") {
            out.look.aspect = out.aspectset = true;
        } else if (png && named(a, "--spacing")) {
            // The spacing is read straight into the look, and only 8 or 9 passes.
            if (!option(args, i, "--spacing", value) || !readnumber(value, 8, 9, out.look.spacing))
                return "--spacing takes 8 or 9";
            out.spacingset = true;
        } else {
            // Reached for any dash word this command does not take, including one another command
            // takes, such as --width given to --export.
            const std::string meant = con::nearestoption(a, commandoptions(command));
            return "no such option for " + name + ": " + con::printablename(a) +
                   (meant.empty() ? "" : " (did you mean " + meant + "?)");
        }
    }
    // The VGA views draw their own cells, 80 to a row unless --sauce reads a
    // record's width: none of these apply.
    if (out.viewer != Viewer::text &&
        (out.columnsset || out.iceset || out.fontset || out.spacingset || out.aspectset))
        return "--columns, --ice, --font, --spacing and --aspect are for --mode text";
    // For the gallery, its own operand check takes the place of the picture check below.
    if (gallery) return galleryoperands(out);
    if (out.pictures.empty())
        return png ? "--export needs the picture to read" : "--cat needs the pictures to show";
    return {};
}

}  // namespace murvex
