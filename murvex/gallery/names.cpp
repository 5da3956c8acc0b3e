/*
 * Makes names from outside into page text, download names and folder names, all resting on
 * utf8length, which accepts only well-formed, shortest-form UTF-8 and refuses C1 controls.
 * htmltext and downloadname walk a string one sequence at a time and keep a multibyte character
 * only where con::printablename returns it unchanged. nametext falls back to code page 437 for the
 * whole name. NameSet builds on safename, keeping one counter per folded name so that each clash
 * search resumes where the last one stopped.
 */
#include "murvex/gallery/names.h"

#include <cstdio>

#include "console/console.h"

namespace murvex {

namespace {

// A safe name's most bytes.
constexpr std::size_t longest = 64;

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8length(std::string_view s, std::size_t i) {
    // Read as unsigned char so that bytes from 0x80 up compare as 128 to 255, not as negatives.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned lowest = 0;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, and leads from 0xF5 up would pass
    // U+10FFFF, so they fall to the refusal.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, lowest = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, lowest = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, lowest = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the string is refused.
    if (i + n > s.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 this gives (0x03 << 6) | 0x29 = 0xE9.
    unsigned cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and UTF-16
    // surrogates.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    // C1 controls, U+0080 to U+009F: written out like the others.
    if (cp >= 0x80 && cp <= 0x9F) return 0;
    return n;
}

std::string hex(unsigned char c) {
    char buf[8];
    // The format yields four characters, for example "\x1B", so the eight-byte buffer holds it and
    // its terminator.
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    return buf;
}

}  // namespace

std::string nametext(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = utf8length(name, i);
        // One ill-formed sequence anywhere makes the whole name read as code page 437, not just
        // that byte.
        if (n == 0) return con::cp437text(name);
        i += n;
    }
    return std::string(name);
}

std::string htmltext(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8length(s, i);
        if (n > 1) {
            // A character messages write out (a bidirectional format one,
            // which would show the text around it turned round) is written
            // out here too, byte by byte: one rule, con::printablename's.
            const std::string character(s.substr(i, n));
            if (con::printablename(character) == character)
                out += character;
            else
                for (const char b : character) out += hex(static_cast<unsigned char>(b));
            i += n;
            continue;
        }
        if (n == 0) {
            // A C1 control as UTF-8 is written out whole, byte by byte.
            const bool c1 = c == 0xC2 && i + 1 < s.size() &&
                            static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(s[i + 1]) <= 0x9F;
            // A C1 control such as C2 85 becomes "\xC2\x85". Any other refused byte is written
            // alone, and the bytes after it are examined again as new starts.
            const std::size_t skip = c1 ? 2 : 1;
            for (std::size_t k = 0; k < skip; ++k) out += hex(static_cast<unsigned char>(s[i + k]));
            i += skip;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            out += hex(c);
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '\'') {
            out += "&#39;";
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

std::string downloadname(std::string_view name) {
    // Only the part after the last slash or backslash is kept, so "a/b\c.txt" gives "c.txt".
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = utf8length(name, i);
        // An ill-formed byte is taken alone, so each one becomes its own '_'.
        const std::string character(name.substr(i, n ? n : 1));
        i += n ? n : 1;
        const bool plain = n > 1 ? con::printablename(character) == character
                                 : n == 1 && static_cast<unsigned char>(character[0]) >= 0x20 &&
                                       character[0] != 0x7F &&
                                       std::string_view("\"'\\/:*?<>|;").find(character[0]) ==
                                           std::string_view::npos;
        out += plain ? character : "_";
    }
    // ".hidden" becomes "_hidden". Because empty output falls back to "download", the result is
    // never empty.
    if (!out.empty() && out[0] == '.') out[0] = '_';
    return out.empty() ? "download" : out;
}

std::string safename(std::string_view name) {
    std::string out;
    // Works byte by byte after cutting to 64 bytes, so "Ré.TXT" gives "r___txt": é's two bytes and
    // the dot each become '_'.
    for (const char ch : name.substr(0, longest)) {
        char c = ch;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out.empty() ? "_" : out;
}

std::string NameSet::take(std::string_view wanted,
                          const std::function<bool(const std::string&)>& busy) {
    const std::string name = safename(wanted);
    // Names count as clashes when they match after folding, so "A.B" and "a_b" clash. busy may be
    // empty and is then ignored.
    const auto free = [&](const std::string& n) { return !taken_.count(n) && !(busy && busy(n)); };
    std::string candidate = name;
    if (!free(candidate)) {
        // The counter starts at 2 for each folded name. It is held by reference, so the steps
        // below persist in next_.
        unsigned& n = next_.try_emplace(name, 2).first->second;
        for (;; ++n) {
            const std::string number = "-" + std::to_string(n);
            // The base is cut so that base plus suffix stays within 64 bytes: with "-2" the base
            // keeps 62.
            candidate = name.substr(0, longest - number.size()) + number;
            if (free(candidate)) break;
        }
        // Moves past the number just used: taking "x" three times gives "x", "x-2", "x-3".
        ++n;
    }
    taken_.insert(candidate);
    return candidate;
}

}  // namespace murvex
