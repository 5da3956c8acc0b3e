/*
 * Turns a Sauce record into labelled lines in a fixed order: the text fields, date, type and size,
 * then the fields whose meaning depends on the type, then the comments and faults. saucemeaning
 * decides which of the TInfo, flag and font fields appear, so a type that gives them no meaning
 * shows none of them.
 */
#include "murvex/convert/saucefields.h"

#include "console/console.h"
#include "murvex/convert/fromsauce.h"

namespace murvex {

namespace {

// The record's text is stored in code page 437 and is converted for display.
std::string text(std::string_view stored) { return con::cp437text(stored); }

// plural(1, "byte", "bytes") gives "1 byte"; 0 gives "0 bytes".
std::string plural(unsigned n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The two-bit choices of the text flags, 00 "not given".
std::string choice(int bits, const char* eight, const char* nine) {
    // The two bits give 0 to 3, and 3 falls through to "11, undefined".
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

}  // namespace

SauceFields saucefields(const Sauce& s) {
    SauceFields out;
    const auto line = [&out](const char* label, const std::string& value) {
        out.emplace_back(label, value);
    };
    line("Title", text(s.title));
    line("Author", text(s.author));
    line("Group", text(s.group));
    line("Date", saucedate(s));
    line("Type", saucetype(s));
    line("File size", plural(s.filesize, "byte", "bytes"));
    const SauceMeaning m = saucemeaning(s.datatype, s.filetype);
    if (const std::optional<int> cols = saucecolumns(s))
        line("Width", plural(static_cast<unsigned>(*cols), "column", "columns"));
    // Height is listed only when the type gives lines a meaning and the value is not zero.
    if (m.lines && s.tinfo[1] != 0) line("Height", plural(s.tinfo[1], "line", "lines"));
    // The raw four TInfo numbers are shown when the type gives them no column meaning and any of
    // them is non-zero.
    if (!m.columns && (s.tinfo[0] | s.tinfo[1] | s.tinfo[2] | s.tinfo[3]) != 0)
        line("TInfo", std::to_string(s.tinfo[0]) + " " + std::to_string(s.tinfo[1]) + " " +
                          std::to_string(s.tinfo[2]) + " " + std::to_string(s.tinfo[3]));
    if (m.flags) {
        // Bit 0 is iCE, bits 1-2 are spacing and bits 3-4 are aspect: flags 0x0B gives iCE yes, "8
        // dots" and stretched.
        line("iCE", s.flags & 1 ? "yes, bright backgrounds" : "no, blinking");
        line("Spacing", choice(s.flags >> 1 & 3, "8 dots", "9 dots"));
        line("Aspect", choice(s.flags >> 3 & 3, "stretched, as on a CRT", "square pixels"));
    }
    if (m.font) line("Font", s.tinfos.empty() ? "not given" : text(s.tinfos));
    // What --export --sauce draws it in.
    if (m.font && !s.tinfos.empty() && !(s.unused & sauce_font)) {
        bool lacked = false;
        const FontChoice font = drawnfont(s.tinfos, lacked);
        con::TextLook look;
        look.font = font.font;
        look.face = font.face;
        line("Drawn in", fontlabel(look) + (lacked ? ", not having the font named" : ""));
    }
    // Each comment and each fault becomes a line of its own, after every other field.
    for (const std::string& c : s.comments) line("Comment", text(c));
    for (const std::string& f : s.faults) line("Fault", f);
    return out;
}

}  // namespace murvex
