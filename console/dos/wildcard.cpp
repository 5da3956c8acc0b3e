#include "console/dos/wildcard.h"

#include <array>

namespace con {

namespace {

using Template = std::array<char, 11>;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// One part of a name into its blank-padded cells; '*' turns the rest into '?'.
void fill(std::string_view part, Template& t, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
        if (part[i] == '*') {
            for (std::size_t j = i; j < width; ++j) t[at + j] = '?';
            return;
        }
        t[at + i] = upper(part[i]);
    }
}

// The 11 cells of a pattern or a name: 8 of name, 3 of extension.
Template cells(std::string_view s) {
    Template t;
    t.fill(' ');
    std::size_t dot = s.find('.');
    fill(s.substr(0, dot), t, 0, 8);
    if (dot != std::string_view::npos) fill(s.substr(dot + 1), t, 8, 3);
    return t;
}

bool usable(std::string_view pattern) {
    if (pattern.empty()) return false;
    // The search covers the current directory only.
    if (pattern.find_first_of("/\\") != std::string_view::npos) return false;
    // No DOS name has two dots, so no such pattern can name one.
    std::size_t dot = pattern.find('.');
    return dot == std::string_view::npos || pattern.find('.', dot + 1) == std::string_view::npos;
}

}  // namespace

bool dos_match(std::string_view pattern, std::string_view dosname) {
    if (!usable(pattern) || dosname.empty()) return false;
    const Template p = cells(pattern), n = cells(dosname);
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

std::optional<std::string> dos_exact(std::string_view pattern) {
    if (!usable(pattern) || pattern.find_first_of("*?") != std::string_view::npos)
        return std::nullopt;
    const Template t = cells(pattern);
    auto part = [&](std::size_t at, std::size_t width) {
        std::string_view v(t.data() + at, width);
        return std::string(v.substr(0, v.find_last_not_of(' ') + 1));
    };
    std::string name = part(0, 8), ext = part(8, 3);
    if (name.empty()) return std::nullopt;
    if (!ext.empty()) name += '.' + ext;
    return name;
}

}  // namespace con
