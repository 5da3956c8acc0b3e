#include "console/terminal/lines.h"

#include <algorithm>

#include "console/terminal/colours.h"
#include "console/terminal/glyphs.h"

namespace con {

namespace {

// The attribute bits of the background: with iCE colours the blink bit is
// its brightness.
uint8_t bgmask(bool ice) { return ice ? 0xF0 : 0x70; }

// A cell that is more than black empty space.
bool shows(const uint8_t* cell, bool ice) {
    return !glyph_blank(cell[0]) || (cell[1] & bgmask(ice)) != 0;
}

// A picture's colours of its own, as a terminal of 24-bit colour is given
// them: each cell's pair (a 24-bit picture), or its palette's colours for
// the attribute's; nothing for a picture in the VGA's colours or another
// terminal, which gets the attributes.
struct OwnColours {
    const uint32_t* cells = nullptr;  // this row's pairs
    const uint32_t* palette = nullptr;
    bool any() const { return cells || palette; }
    uint32_t fg(int c, uint8_t attr) const { return cells ? cells[2 * c] : palette[attr & 15]; }
    uint32_t bg(int c, uint8_t attr, bool ice) const {
        return cells ? cells[2 * c + 1] : palette[(attr & bgmask(ice)) >> 4];
    }
};

std::string rgb_sgr(bool foreground, uint32_t c) {
    return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(c >> 16 & 0xFF) + ";" +
           std::to_string(c >> 8 & 0xFF) + ";" + std::to_string(c & 0xFF);
}

// One row's cells, each colour set only where it changes. The row starts
// after a reset: no blink, and colours other than any of the VGA's.
void encode_row(const uint8_t* row, int last, bool ice, const TermCaps& caps, std::string& out,
                std::size_t* marks, const OwnColours& own = {}) {
    int fg = -1, bg = -1, blink = 0;
    int64_t ownfg = -1, ownbg = -1;
    for (int c = 0; c <= last; ++c) {
        const uint8_t ch = row[2 * c], a = row[2 * c + 1];
        const TermCell cell = term_cell(ch, a & 15, (a & bgmask(ice)) >> 4);
        // A blank shows neither its foreground nor the blink.
        const bool blank = glyph_blank(ch);
        const int want_blink = ice ? 0 : a >> 7;
        bool open = false;  // a colour sequence begun for this cell
        auto add = [&](std::string_view p) {
            out += open ? ";" : "\x1b[";
            out += p;
            open = true;
        };
        if (!blank && want_blink != blink) {
            add(want_blink ? "5" : "25");
            blink = want_blink;
        }
        if (own.any()) {
            const uint32_t f = own.fg(c, a), b = own.bg(c, a, ice);
            if (!blank && f != ownfg) add(rgb_sgr(true, ownfg = f));
            if (b != ownbg) add(rgb_sgr(false, ownbg = b));
        } else if (!blank && cell_fg(cell) != fg) {
            add(colour_sgr(caps.colours, true, cell_fg(cell)));
            fg = cell_fg(cell);
        }
        if (!own.any() && cell_bg(cell) != bg) {
            add(colour_sgr(caps.colours, false, cell_bg(cell)));
            bg = cell_bg(cell);
        }
        if (open) out += 'm';
        out += glyph_bytes(cell_glyph(cell), caps.utf8);
        if (marks) marks[c] = out.size();
    }
}

}  // namespace

void encode_lines(const uint8_t* cells, uint32_t rows, const TermCaps& caps, std::string& out,
                  const TextLook& look, std::vector<std::size_t>* marks) {
    const std::size_t rowbytes = std::size_t{look.columns} * 2;
    const int columns = static_cast<int>(look.columns);
    const bool truecolour = caps.colours == TermColours::truecolour;
    const bool pairs = truecolour && look.cellcolours.size() == std::size_t{rows} * rowbytes;
    const uint32_t* palette =
        truecolour && look.palette.size() == 16 ? look.palette.data() : nullptr;
    // With colours of its own a blank shows wherever its background is not black.
    auto shown = [&](uint32_t r, int c) {
        if (pairs && !glyph_blank(cells[r * rowbytes + 2 * c])) return true;
        if (pairs) return look.cellcolours[r * rowbytes + 2 * c + 1] != 0;
        return shows(cells + r * rowbytes + 2 * c, look.ice);
    };
    uint32_t used = 0;  // rows up to the last that shows anything
    for (uint32_t r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (shown(r, c)) used = r + 1;
    // Whatever the terminal was left with before, the first row starts reset too.
    if (used > 0) out += "\x1b[0m";
    if (marks) marks->assign(std::size_t{rows} * look.columns, 0);
    for (uint32_t r = 0; r < used; ++r) {
        const uint8_t* row = cells + r * rowbytes;
        int last = -1;
        for (int c = 0; c < columns; ++c)
            if (shown(r, c)) last = c;
        std::size_t* rowmarks = marks ? marks->data() + std::size_t{r} * look.columns : nullptr;
        if (rowmarks) rowmarks[0] = out.size();  // a row of blanks alone
        const OwnColours own{pairs ? look.cellcolours.data() + r * rowbytes : nullptr, palette};
        encode_row(row, last, look.ice, caps, out, rowmarks, own);
        out += "\x1b[0m\n";
        if (rowmarks) {
            // Cells left out send nothing more; the row's last sends its end.
            for (int c = std::max(last, 0) + 1; c < columns; ++c) rowmarks[c] = rowmarks[c - 1];
            rowmarks[columns - 1] = out.size();
        }
    }
    if (marks)
        for (std::size_t i = std::size_t{used} * look.columns; i < marks->size(); ++i)
            (*marks)[i] = out.size();
}

std::vector<LinePart> paced_parts(const std::vector<std::size_t>& marks, const uint32_t* arrived,
                                  unsigned baud) {
    std::vector<LinePart> parts;
    std::size_t sent = 0;
    uint64_t need = 0;  // the picture's bytes every cell so far waits for
    for (std::size_t i = 0; i < marks.size(); ++i) {
        need = std::max<uint64_t>(need, arrived[i]);
        // Cells final at one moment leave together.
        if (i + 1 < marks.size() && arrived[i + 1] <= need) continue;
        if (marks[i] == sent) continue;
        parts.push_back({need * 10'000'000 / baud, marks[i]});
        sent = marks[i];
    }
    return parts;
}

}  // namespace con
