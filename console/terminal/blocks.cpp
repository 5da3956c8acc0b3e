#include "console/terminal/blocks.h"

#include "console/terminal/colours.h"
#include "console/terminal/decimal.h"
#include "console/terminal/glyphs.h"

namespace con {

namespace {

// Code page 437's blocks, sent as the terminal takes glyphs.
constexpr uint8_t upper_half = 0xDF, lower_half = 0xDC, full_block = 0xDB;

// The SGR parameters of a pixel's colour: the DAC's entry where the terminal
// shows it, the 256-colour palette's nearest found once a frame.
class PixelColours {
public:
    PixelColours(const TermCaps& caps, const std::array<Rgb, 256>& dac) : caps_(caps), dac_(dac) {
        near_.fill(-1);
    }
    bool dac_shown() const { return shows_dac(caps_.colours); }
    // The parameters of pixel value v, which a 16-colour terminal takes as
    // a colour number 0-15.
    std::string_view sgr(bool foreground, int v) {
        if (!dac_shown()) return colour_sgr(caps_.colours, foreground, v);
        const uint32_t rgb = rgb24(dac_[static_cast<uint8_t>(v)]);
        Bytes& b = room_;
        b = Bytes{};
        if (caps_.colours == TermColours::truecolour) {
            b.add(foreground ? "38;2;" : "48;2;").num(static_cast<int>(rgb >> 16)).add(';');
            b.num(static_cast<int>(rgb >> 8 & 0xFF)).add(';').num(static_cast<int>(rgb & 0xFF));
        } else {
            int& n = near_[static_cast<uint8_t>(v)];
            if (n < 0) n = nearest_palette256(rgb);
            b.add(foreground ? "38;5;" : "48;5;").num(n);
        }
        return b.view();
    }

private:
    const TermCaps& caps_;
    const std::array<Rgb, 256>& dac_;
    std::array<int, 256> near_;
    Bytes room_;
};

// Writes cells, tracking the cursor and the colours set, so that each costs
// bytes only when it changes.
class BlockWriter {
public:
    BlockWriter(const TermCaps& caps, const std::array<Rgb, 256>& dac, std::string& out)
        : caps_(caps), colours_(caps, dac), out_(out) {}

    // The cell at 0-based terminal row and column: upper and lower pixel.
    void cell(int row, int col, int upper, int lower) {
        if (!colours_.dac_shown()) upper &= 15, lower &= 15;
        move(row, col);
        // A terminal that draws both half blocks two columns wide gets cells
        // of one colour, the upper sample's.
        const bool upper_wide = caps_.wide[upper_half], lower_wide = caps_.wide[lower_half];
        if (upper_wide && lower_wide) lower = upper;
        if (upper == lower) {
            // A bright background is the one colour a 16-colour terminal may
            // lack: there a bright cell is a full block in the foreground.
            if (caps_.colours == TermColours::ansi16 && upper >= 8 && !caps_.wide[full_block])
                return glyph(full_block, upper, -1);
            return glyph(' ', -1, upper);
        }
        // Either half block shows the pair; take the one whose colours are
        // set already, the bright one in the foreground on 16 colours.
        bool lower_glyph;
        if (upper_wide || lower_wide) {
            lower_glyph = upper_wide;
        } else if (caps_.colours == TermColours::ansi16 && (upper >= 8) != (lower >= 8)) {
            lower_glyph = lower >= 8;
        } else {
            const int cost_upper = (fg_ != upper) + (bg_ != lower);
            const int cost_lower = (fg_ != lower) + (bg_ != upper);
            lower_glyph = cost_lower < cost_upper;
        }
        if (lower_glyph)
            glyph(lower_half, lower, upper);
        else
            glyph(upper_half, upper, lower);
    }

private:
    void move(int row, int col) {
        if (row_ == row && col_ == col) return;
        out_ += "\x1b[";
        if (row_ == row) {
            put_decimal(out_, col + 1);
            out_ += 'G';
        } else {
            put_decimal(out_, row + 1);
            out_ += ';';
            put_decimal(out_, col + 1);
            out_ += 'H';
        }
        row_ = row;
        col_ = col;
    }

    // A glyph in these colours; -1: that colour does not show.
    void glyph(uint8_t g, int fg, int bg) {
        const bool set_fg = fg >= 0 && fg != fg_, set_bg = bg >= 0 && bg != bg_;
        if (set_fg || set_bg) {
            out_ += "\x1b[";
            if (set_fg) out_ += colours_.sgr(true, fg_ = fg);
            if (set_fg && set_bg) out_ += ';';
            if (set_bg) out_ += colours_.sgr(false, bg_ = bg);
            out_ += 'm';
        }
        const std::string_view bytes = glyph_bytes(g, caps_.utf8);
        out_ += bytes;
        // As in text mode: after a glyph of a width not known, the next cell
        // is placed afresh.
        col_ = (bytes.size() == 1 || !caps_.utf8 || caps_.narrow[g]) ? col_ + 1 : -1;
    }

    const TermCaps& caps_;
    PixelColours colours_;
    std::string& out_;
    int row_ = -1, col_ = -1;
    int fg_ = -1, bg_ = -1;
};

}  // namespace

BlockPage block_page(const Vga& vga, const ScreenFit& fit) {
    BlockPage p;
    p.fit = fit;
    p.dac = vga.dac().colours();
    std::vector<uint8_t> samples;
    scale_screen(vga, fit.width, fit.height, samples);
    p.cells.resize(static_cast<std::size_t>(fit.cols) * static_cast<std::size_t>(fit.rows));
    for (int r = 0; r < fit.rows; ++r) {
        const uint8_t* upper = &samples[static_cast<std::size_t>(2 * r) * fit.width];
        const uint8_t* lower = upper + fit.width;
        for (int c = 0; c < fit.cols; ++c)
            p.cells[static_cast<std::size_t>(r) * fit.cols + c] =
                static_cast<uint16_t>(upper[c] << 8 | lower[c]);
    }
    return p;
}

void encode_blocks(const BlockPage* now, const BlockPage& next, const TermCaps& caps,
                   std::string& out) {
    const std::size_t start = out.size();
    if (caps.sync) out += "\x1b[?2026h";
    const std::size_t body = out.size();

    const bool fresh = !now || now->fit != next.fit || now->cells.size() != next.cells.size();
    if (fresh) out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    // New colours behind the pixel values: every cell is sent again.
    const bool recolour = !fresh && shows_dac(caps.colours) && now->dac != next.dac;

    BlockWriter w(caps, next.dac, out);
    const ScreenFit& f = next.fit;
    for (int r = 0; r < f.rows; ++r)
        for (int c = 0; c < f.cols; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * f.cols + c;
            const uint16_t cell = next.cells[i];
            if (!fresh && !recolour && now->cells[i] == cell) continue;
            w.cell(f.row + r, f.col + c, cell >> 8, cell & 0xFF);
        }

    if (out.size() == body)
        out.resize(start);
    else if (caps.sync)
        out += "\x1b[?2026l";
}

}  // namespace con
