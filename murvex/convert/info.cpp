// --info: each picture's format and SAUCE record on standard output, one
// block a file: its name, what it is, then a line a field, labels in one column, the text converted
// from code page 437 and its control bytes written out. A field a type does
// not use is left out; what is malformed is shown as stored and listed under
// "Fault:". Blocks are parted by an empty line; a comment's lines are one
// "Comment:" line each, so that no block holds an empty line. A font named
// is followed by the one --export --sauce draws in.
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/fromsauce.h"
#include "murvex/convert/messages.h"
#include "murvex/formats/readfile.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

namespace {

// One line of a block: the label padded to one column, then the value.
void line(std::string& out, const std::string& label, const std::string& value) {
    std::string l = "  " + label + ":";
    if (!value.empty()) l += std::string(l.size() < 13 ? 13 - l.size() : 1, ' ') + value;
    out += l + "\n";
}

std::string text(std::string_view stored) { return con::cp437text(stored); }

std::string plural(unsigned n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The two-bit choices of the text flags, 00 "not given".
std::string choice(int bits, const char* eight, const char* nine) {
    switch (bits) {
    case 0:
        return "not given";
    case 1:
        return eight;
    case 2:
        return nine;
    }
    return "11, undefined";
}

void block(std::string& out, const Sauce& s) {
    line(out, "Title", text(s.title));
    line(out, "Author", text(s.author));
    line(out, "Group", text(s.group));
    line(out, "Date", saucedate(s));
    line(out, "Type", saucetype(s));
    line(out, "File size", plural(s.filesize, "byte", "bytes"));
    const SauceMeaning m = saucemeaning(s.datatype, s.filetype);
    if (const std::optional<int> cols = saucecolumns(s))
        line(out, "Width", plural(static_cast<unsigned>(*cols), "column", "columns"));
    if (m.lines && s.tinfo[1] != 0) line(out, "Height", plural(s.tinfo[1], "line", "lines"));
    if (!m.columns && (s.tinfo[0] | s.tinfo[1] | s.tinfo[2] | s.tinfo[3]) != 0)
        line(out, "TInfo",
             std::to_string(s.tinfo[0]) + " " + std::to_string(s.tinfo[1]) + " " +
                 std::to_string(s.tinfo[2]) + " " + std::to_string(s.tinfo[3]));
    if (m.flags) {
        line(out, "iCE", s.flags & 1 ? "yes, bright backgrounds" : "no, blinking");
        line(out, "Spacing", choice(s.flags >> 1 & 3, "8 dots", "9 dots"));
        line(out, "Aspect", choice(s.flags >> 3 & 3, "stretched, as on a CRT", "square pixels"));
    }
    if (m.font) line(out, "Font", s.tinfos.empty() ? "not given" : text(s.tinfos));
    // What --export --sauce draws it in.
    if (m.font && !s.tinfos.empty() && !(s.unused & sauce_font)) {
        bool lacked = false;
        const FontChoice font = drawnfont(s.tinfos, lacked);
        con::TextLook look;
        look.font = font.font;
        look.face = font.face;
        line(out, "Drawn in", fontlabel(look) + (lacked ? ", not having the font named" : ""));
    }
    for (const std::string& c : s.comments) line(out, "Comment", text(c));
    for (const std::string& f : s.faults) line(out, "Fault", f);
}

}  // namespace

int infocommand(const std::vector<std::string>& args) {
    std::vector<std::string> pictures;
    bool optionsdone = false;
    for (const std::string& a : args) {
        if (!optionsdone && a == "--")
            optionsdone = true;
        else if (!optionsdone && a.size() > 1 && a[0] == '-')
            return usage("no such option for --info: " + con::printablename(a));
        else
            pictures.push_back(a);
    }
    if (pictures.empty()) return usage("--info needs the pictures to read");

    int code = 0;
    std::string out;
    for (const std::string& p : pictures) {
        PictureFile file;
        std::string why;
        if (!readpicturefile(p.c_str(), file, why)) {
            code = failed(p, con::filefault());
            continue;
        }
        if (!out.empty()) out += "\n";
        out += con::printablename(p) + "\n";
        std::string format =
            file.what.other.empty() ? formatname(file.what.format) : file.what.other;
        if (!why.empty()) format += ", which murvex cannot read: " + why;
        line(out, "Format", format);
        const std::optional<Sauce>& s = file.record;
        if (s)
            block(out, *s);
        else
            out += "  no SAUCE record\n";
    }
    con::outprintf("%s", out.c_str());
    return code;
}

}  // namespace murvex
