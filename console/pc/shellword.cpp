#include "console/pc/shellword.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "console/pc/printable.h"

namespace con {

std::string shell_word(std::string_view word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./+,:=@%-", c);
    });
    if (plain) return std::string(word);
    // Quoted whole where every byte shows as itself; else in bash's $'...',
    // whose escapes are the ones printable writes.
    const std::string shown = printable(word);
    const bool as_is = shown == word;
    std::string out = as_is ? "'" : "$'";
    for (const char c : as_is ? std::string(word) : shown)
        out += c != '\'' ? std::string(1, c) : as_is ? "'\\''" : "\\'";
    return out + "'";
}

}  // namespace con
