#include "murvex/gallery/dizcredits.h"

#include <vector>

namespace murvex {

namespace {

struct Label {
    std::string_view words;  // lower-case, what follows it the name
    bool author;
};
// With a colon after it, or "by" ending it and a space.
constexpr Label labels[] = {
    {"artist:", true},  {"artists:", true},  {"author:", true},   {"art by:", true},
    {"art by ", true},  {"drawn by:", true}, {"drawn by ", true}, {"ansi by:", true},
    {"ansi by ", true}, {"group:", false},   {"crew:", false},
};

// The longest a name is taken: as long as SAUCE's author and group fields.
constexpr std::size_t longest = 20;

bool space(char c) { return c == ' ' || c == '\t'; }

// The name after a label: up to two spaces together, a character that is no
// ASCII (a frame's drawing) or the line's end; trimmed, "" when too long or
// of no letter or digit.
std::string nameafter(std::string_view rest) {
    std::size_t end = 0;
    while (end < rest.size() && static_cast<unsigned char>(rest[end]) >= 0x20 &&
           static_cast<unsigned char>(rest[end]) < 0x7F &&
           !(space(rest[end]) && end + 1 < rest.size() && space(rest[end + 1])))
        ++end;
    std::string_view name = rest.substr(0, end);
    while (!name.empty() && space(name.front())) name.remove_prefix(1);
    while (!name.empty() && (space(name.back()) || name.back() == '.')) name.remove_suffix(1);
    bool word = false;
    for (const char c : name)
        word = word || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    return word && name.size() <= longest ? std::string(name) : std::string();
}

}  // namespace

DizCredits dizcredits(std::string_view text) {
    DizCredits out;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        // Each label only where the line begins with it, a frame's edge or
        // spaces before it at most.
        while (!line.empty() &&
               (space(line.front()) || static_cast<unsigned char>(line.front()) >= 0x80 ||
                line.front() == '|' || line.front() == '*' || line.front() == '-'))
            line.remove_prefix(1);
        for (const Label& l : labels) {
            if (line.size() < l.words.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < l.words.size() && same; ++i) {
                const char c = line[i];
                same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == l.words[i];
            }
            if (!same) continue;
            std::string& field = l.author ? out.author : out.group;
            if (field.empty()) field = nameafter(line.substr(l.words.size()));
            break;
        }
    }
    return out;
}

}  // namespace murvex
