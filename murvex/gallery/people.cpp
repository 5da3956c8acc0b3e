/*
 * Folds names so that spellings of one artist match, and splits an author field into artists.
 * authors cuts the field at every '&', '/' and ','. It trims each piece and keeps it as written
 * only where foldname leaves something.
 */
#include "murvex/gallery/people.h"

namespace murvex {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string foldname(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (space(c)) continue;
        // Spaces are dropped first, so "Fire & Ice", "FIRE AND ICE" and "fire&ice" all fold to
        // "fireandice".
        if (c == '&')
            out += "and";
        else
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::vector<std::string> authors(std::string_view field) {
    std::vector<std::string> out;
    // "a, ,b," gives "a" and "b": blank pieces, including one after a final separator, fold to
    // empty and are dropped. An empty field yields none.
    for (std::size_t from = 0; from <= field.size();) {
        const std::size_t end = field.find_first_of("&/,", from);
        const std::string_view one =
            trimmed(field.substr(from, end == std::string_view::npos ? end : end - from));
        if (!foldname(one).empty()) out.emplace_back(one);
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return out;
}

}  // namespace murvex
