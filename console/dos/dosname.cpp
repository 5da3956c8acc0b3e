/*
 * Decides whether a Linux file name can stand as a DOS 8.3 name and, when it cannot, builds the
 * parts of a NAME~N.EXT alias. fit_83 checks each side of the first dot with dos_part, which
 * refuses whole UTF-8 sequences found by utf8_length but keeps lone high bytes as code page
 * characters. alias_basis maps the name through alias_chars and splits at the last dot, and
 * make_alias joins a cut base, "~n" and the extension.
 */
#include "console/dos/dosname.h"

#include <vector>

namespace con {

namespace {

char upper(unsigned char c) {
    return static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

// Length of the UTF-8 sequence at s[i], or 1 for a byte that starts none.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte picks the length: 0xC3 gives 2 and 0xE2 gives 3, while 0xC0, 0xC1 and
    // continuation bytes give 1.
    std::size_t n = lead >= 0xF0 && lead <= 0xF4   ? 4
                    : lead >= 0xE0                 ? 3
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                                                   : 1;
    // A sequence cut off by the string's end, or one whose following bytes are not all of the form
    // 10xxxxxx, counts as a single byte, so 0xC3 0x41 gives 1.
    if (n == 1 || i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

bool dos_part(std::string_view part, std::size_t most) {
    if (part.empty() || part.size() > most) return false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto c = static_cast<unsigned char>(part[i]);
        // dos_char refuses only ASCII characters, '.' among them, so a second dot fails the
        // extension; a high byte passes unless it starts a full UTF-8 sequence.
        if (!dos_char(c) || (c >= 0x80 && utf8_length(part, i) > 1)) return false;
    }
    return true;
}

// The name as characters of the alias: '.', an allowed character, or '_'.
std::vector<char> alias_chars(std::string_view name) {
    std::vector<char> out;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            ++i;
            // Spaces vanish rather than becoming '_'.
            if (c == ' ') continue;
            out.push_back(c == '.' || dos_char(c) ? upper(c) : '_');
        } else if (const std::size_t n = utf8_length(name, i); n > 1) {
            i += n;
            out.push_back('_');
        } else {
            ++i;
            // A lone high byte is taken as a code page character and kept as it is.
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

}  // namespace

bool dos_char(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (c >= 0x80) return true;  // the code page's upper half: accented letters and the rest
    return c != 0 && std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) !=
                         std::string_view::npos;
}

std::optional<std::string> fit_83(std::string_view name) {
    std::size_t dot = name.find('.');
    if (!dos_part(name.substr(0, dot), 8)) return std::nullopt;
    if (dot != std::string_view::npos && !dos_part(name.substr(dot + 1), 3)) return std::nullopt;
    std::string dos;
    for (unsigned char c : name) dos += upper(c);
    return dos;
}

AliasBasis alias_basis(std::string_view name) {
    std::vector<char> chars = alias_chars(name);
    std::size_t from = 0;
    while (from < chars.size() && chars[from] == '.') ++from;
    std::size_t lastdot = chars.size();
    for (std::size_t i = from; i < chars.size(); ++i)
        if (chars[i] == '.') lastdot = i;
    AliasBasis b;
    for (std::size_t i = from; i < lastdot; ++i)
        if (chars[i] != '.') b.base += chars[i];
    // With no dot, lastdot equals the size and this loop starts past the end, leaving the
    // extension empty.
    for (std::size_t i = lastdot + 1; i < chars.size() && b.ext.size() < 3; ++i) b.ext += chars[i];
    return b;
}

std::string make_alias(const AliasBasis& basis, unsigned n) {
    std::string tail = "~" + std::to_string(n);
    // "~1" leaves room for 6 base characters (MYLONG~1.TXT); a tail of 8 or more characters leaves
    // none.
    std::size_t room = tail.size() < 8 ? 8 - tail.size() : 0;
    std::string alias = basis.base.substr(0, room) + tail;
    if (!basis.ext.empty()) alias += "." + basis.ext;
    return alias;
}

}  // namespace con
