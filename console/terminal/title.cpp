#include "console/terminal/title.h"

#include "console/pc/printable.h"

namespace con {

namespace {

// Every character past ASCII one '?': a terminal of an 8-bit character set
// reads UTF-8's continuation bytes 0x80-0x9F as C1 controls (0x9C ends the
// string).
std::string ascii_only(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80)
            out += text[i];
        else if (b >= 0xC0)  // a lead byte; its continuation bytes go with it
            out += '?';
    }
    return out;
}

}  // namespace

std::string title_text(std::string_view name, std::string_view pack, bool utf8) {
    std::string text = printable(name, title_name_most);
    if (!pack.empty()) {
        text += utf8 ? " \u2014 " : " - ";
        text += printable(pack, title_name_most);
    }
    return utf8 ? text : ascii_only(text);
}

std::string title_set(std::string_view text) {
    std::string out = "\x1b]2;";
    out += text;
    out += '\a';
    return out;
}

}  // namespace con
