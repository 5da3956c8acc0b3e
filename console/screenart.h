// Built-in screens kept as an artist draws them: a layer of glyphs, written as
// the UTF-8 text of code page 437 characters, and a layer of colour keys, one
// key per cell, that a legend turns into attribute bytes. Both layers are read
// at compile time, so a glyph outside code page 437, an unknown colour key,
// an overlong row or one picture drawn into another laid under it stops the
// build instead of showing up on screen.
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

// One picture: its glyph layer and its colour-key layer.
struct Art {
    ArtLayer glyphs;
    ArtLayer colours;
};

// Pictures laid one over another, the first at the bottom: what screens that
// share a frame are drawn from, the frame once and each screen's own art over
// it. A picture draws a cell where it has a glyph other than a space or a
// colour key the legend names; drawing a cell an earlier picture drew stops
// the build, so a screen's art cannot run into the frame unseen. Cells no
// picture draws a glyph in are spaces, and those it gives no colour the
// attribute `blank`.
template <std::size_t M, std::size_t N>
constexpr ScreenImage paint(const Art (&pictures)[M], const ColourKey (&legend)[N],
                            uint8_t blank = 15) {
    ScreenImage img{};
    for (auto& c : img) c = Cell{32, blank};
    std::array<bool, screen_cols * screen_rows> drawn{};
    for (const Art& art : pictures) {
        std::array<bool, screen_cols * screen_rows> now{};
        for (int r = 0; r < screen_rows; ++r) {
            std::string_view g = art.glyphs[r];
            std::size_t i = 0;
            int col = 0;
            while (i < g.size()) {
                if (col >= screen_cols) throw "art row longer than 80 glyphs";
                char32_t u = utf8_next(g.data(), g.size(), i);
                auto b = cp437_from_unicode(u);
                if (!b) throw "glyph outside code page 437";
                const int at = r * screen_cols + col++;
                if (*b == ' ') continue;
                img[at].ch = *b;
                now[at] = true;
            }
            std::string_view k = art.colours[r];
            if (k.size() > screen_cols) throw "colour row longer than 80 keys";
            for (std::size_t c = 0; c < k.size(); ++c) {
                bool found = false;
                for (const auto& entry : legend)
                    if (entry.key == k[c]) {
                        img[r * screen_cols + c].attr = entry.attr;
                        now[r * screen_cols + c] = true;
                        found = true;
                        break;
                    }
                if (!found && k[c] != ' ') throw "colour key missing from the legend";
            }
        }
        for (std::size_t at = 0; at < drawn.size(); ++at) {
            if (now[at] && drawn[at]) throw "art drawn over art";
            drawn[at] = drawn[at] || now[at];
        }
    }
    return img;
}

// One picture alone.
template <std::size_t N>
constexpr ScreenImage paint(const ArtLayer& glyphs, const ArtLayer& colours,
                            const ColourKey (&legend)[N], uint8_t blank = 15) {
    const Art alone[] = {{glyphs, colours}};
    return paint(alone, legend, blank);
}

}  // namespace con
