#include "murvex/gallery/piecetext.h"

// The program-facing header that brings code page 437's glyphs.
#include "console/screenart.h"

namespace murvex {

std::string piecetext(const std::vector<uint8_t>& cells, uint32_t rows, uint32_t columns) {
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
        for (const char ch : row) con::utf8_append(out, con::cp437_shown(static_cast<uint8_t>(ch)));
        out += '\n';
        pending.clear();
    }
    return out;
}

std::string firstwords(std::string_view text, std::size_t most) {
    std::string out;
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t start = text.find_first_not_of(" \n", from);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        from = end;
        bool wordlike = false;
        for (const char c : word) wordlike = wordlike || alnum(c);
        if (!wordlike && word != "&") continue;
        if (out.size() + 1 + word.size() > most) break;
        out += (out.empty() ? "" : " ") + std::string(word);
    }
    return out;
}

}  // namespace murvex
