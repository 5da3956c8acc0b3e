// --info: each picture's format and SAUCE record on standard output, one
// block a file: its name, what it is, then a line a field, labels in one column, the text converted
// from code page 437 and its control bytes written out. A field a type does
// not use is left out; what is malformed is shown as stored and listed under
// "Fault:". Blocks are parted by an empty line; a comment's lines are one
// "Comment:" line each, so that no block holds an empty line. A font named
// is followed by the one --export --sauce draws in.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/fromsauce.h"
#include "murvex/convert/messages.h"
#include "murvex/convert/operands.h"
#include "murvex/convert/saucefields.h"
#include "murvex/convert/source.h"
#include "murvex/formats/readfile.h"
#include "murvex/formats/xbinheader.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

namespace {

// One line of a block: the label padded to one column, then the value.
void line(std::string& out, const std::string& label, const std::string& value) {
    std::string l = "  " + label + ":";
    if (!value.empty()) l += std::string(l.size() < 13 ? 13 - l.size() : 1, ' ') + value;
    out += l + "\n";
}

void block(std::string& out, const Sauce& s) {
    for (const auto& [label, value] : saucefields(s)) line(out, label, value);
}

// An XBin's own header, all a file with no record says of itself.
void block(std::string& out, const XBinHeader& h) {
    const auto count = [](uint32_t n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    line(out, "Width", count(h.width, "column"));
    line(out, "Height", count(h.height, "row"));
    line(out, "Font",
         std::to_string(h.fontheight) + " lines high" +
             (h.flags & xbinfont ? "" : " (brings none: the VGA's)"));
    line(out, "Flags", xbinflagnames(h.flags));
}

}  // namespace

int infocommand(const std::vector<std::string>& args) {
    std::vector<std::string> pictures;
    if (const std::string why = plainoperands(args, "--info", pictures); !why.empty())
        return usage(why);
    if (pictures.empty()) return usage("--info needs the pictures to read");

    int code = 0;
    std::string out;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // A pack takes the operand after it as the name of a picture in it.
        const std::string& p = pictures[i];
        PictureSource source;
        const Operand looked = lookat(p);
        const std::optional<std::string> name =
            looked.place == con::Place::pack && i + 1 < pictures.size()
                ? std::optional<std::string>(pictures[++i])
                : std::nullopt;
        const int found = findsource("--info", p, looked, name, source);
        if (found) {
            code = std::max(code, found);
            con::leavepack();
            continue;
        }
        PictureFile file;
        const bool read = readpicture(source.path.c_str(), file);
        con::leavepack();
        if (!read) {
            code = std::max(code, failed(source.name, con::filefault()));
            continue;
        }
        // A format's reader is asked whether it takes the picture.
        std::string why;
        if (file.what.other.empty() && file.what.format != Format::ansi) {
            Picture cells;
            why = readcells(file, cells);
        }
        if (!out.empty()) out += "\n";
        out += con::printablename(source.name) + "\n";
        std::string format =
            file.what.other.empty() ? formatname(file.what.format) : file.what.other;
        // An XBin's header is told as it stands, whether or not its cells
        // could be read.
        const std::optional<XBinHeader> xbin =
            file.what.other.empty() && file.what.format == Format::xbin
                ? readxbinheader(file.data())
                : std::nullopt;
        if (xbin && xbin->empty())
            format += ", " + xbinempty(*xbin);
        else if (!why.empty())
            format += ", which murvex cannot read: " + why;
        line(out, "Format", format);
        const std::optional<Sauce>& s = file.record;
        if (s) {
            block(out, *s);
        } else {
            out += "  no SAUCE record\n";
            if (xbin) block(out, *xbin);
        }
    }
    con::outprintf("%s", out.c_str());
    return code;
}

}  // namespace murvex
