// Built-in screens kept as an artist draws them: a layer of glyphs, written as
// the UTF-8 text of code page 437 characters, and a layer of colour keys, one
// key per cell, that a legend turns into attribute bytes. Both layers are read
// at compile time, so a glyph outside code page 437, an unknown colour key or
// an overlong row stops the build instead of showing up on screen.
#pragma once

#include <array>
#include <string_view>

#include "console/pc/cp437.h"
#include "console/pc/screen.h"

namespace con {

struct ColourKey {
    char key;
    uint8_t attr;
};

using ArtLayer = std::array<std::string_view, screen_rows>;

// Cells past the end of a row, and colour key ' ' unless the legend names it,
// get the attribute `blank` and, for missing glyphs, a space.
template <std::size_t N>
constexpr ScreenImage paint(const ArtLayer& glyphs, const ArtLayer& colours,
                            const ColourKey (&legend)[N], uint8_t blank = 15) {
    ScreenImage img{};
    for (auto& c : img) c = Cell{32, blank};
    for (int r = 0; r < screen_rows; ++r) {
        std::string_view g = glyphs[r];
        std::size_t i = 0;
        int col = 0;
        while (i < g.size()) {
            if (col >= screen_cols) throw "art row longer than 80 glyphs";
            char32_t u = utf8_next(g.data(), g.size(), i);
            auto b = cp437_from_unicode(u);
            if (!b) throw "glyph outside code page 437";
            img[r * screen_cols + col++].ch = *b;
        }
        std::string_view k = colours[r];
        if (k.size() > screen_cols) throw "colour row longer than 80 keys";
        for (std::size_t c = 0; c < k.size(); ++c) {
            bool found = false;
            for (const auto& entry : legend)
                if (entry.key == k[c]) {
                    img[r * screen_cols + c].attr = entry.attr;
                    found = true;
                    break;
                }
            if (!found && k[c] != ' ') throw "colour key missing from the legend";
        }
    }
    return img;
}

}  // namespace con
