#include "murvex/gallery/piecetext.h"

// The program-facing headers of the code pages' characters and UTF-8.
#include "console/pc/codepages.h"
#include "console/screenart.h"

namespace murvex {

std::string piecetext(const std::vector<uint8_t>& cells, uint32_t rows, uint32_t columns,
                      con::FontFace face) {
    std::string out, pending;  // blank rows held until a row with text follows
    for (std::size_t r = 0; r < rows; ++r) {
        std::string row;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t at = 2 * (r * columns + c);
            if (at >= cells.size()) break;
            row += static_cast<char>(cells[at]);
        }
        const std::size_t end = row.find_last_not_of(std::string_view(" \0\xff", 3));
        row.resize(end == std::string::npos ? 0 : end + 1);
        if (row.empty()) {
            pending += '\n';
            continue;
        }
        out += pending;
        for (const char ch : row)
            con::utf8_append(out, con::face_char(face, static_cast<uint8_t>(ch)));
        out += '\n';
        pending.clear();
    }
    return out;
}

namespace {

// Whether the UTF-8 word holds a letter or digit: ASCII's, or a character
// from U+00C0 on (the accented and other alphabets' letters) that is none of
// the arrows, lines, blocks, shapes and symbols code pages draw art with
// (U+2190 to U+26FF).
bool wordlike(std::string_view word) {
    for (std::size_t i = 0; i < word.size();) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x80) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                return true;
            ++i;
            continue;
        }
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        char32_t cp = n == 1 ? 0 : c & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < word.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(word[i + k]) & 0x3F);
        if (cp >= 0xC0 && !(cp >= 0x2190 && cp <= 0x26FF) && cp != 0xFFFD) return true;
        i += n;
    }
    return false;
}

}  // namespace

std::string firstwords(std::string_view text, std::size_t most) {
    std::string out;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t start = text.find_first_not_of(" \n", from);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        from = end;
        if (!wordlike(word) && word != "&") continue;
        if (out.size() + 1 + word.size() > most) break;
        out += (out.empty() ? "" : " ") + std::string(word);
    }
    return out;
}

}  // namespace murvex
