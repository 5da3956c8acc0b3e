// The VGA's font memory as text mode reads it: eight blocks of 256 glyphs,
// each glyph 32 lines of 8 dots (the high bit the leftmost), and the two
// selections that say which block a cell is drawn from: attribute bit 3
// clear takes the plain one, set the bright one. After a mode set every block
// holds the built-in font, which the machine does not keep itself (the
// monitor has it): a glyph not loaded since is the built-in one.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace con {

inline constexpr int font_blocks = 8, font_glyphs = 256, font_lines = 32;

class FontMemory {
public:
    // As the BIOS leaves it after a mode set.
    void reset();

    // `count` glyphs of `height` lines, one byte a line, for the codes from
    // `first` on, into `block`. A glyph's lines past `height` are cleared, so
    // a short font shows blank lines below. Refused, nothing written, when
    // any of the numbers is out of range (a block past 7, a height outside
    // 1-32, codes past 255) or there are no glyphs.
    bool load(const uint8_t* glyphs, int first, int count, int height, int block);
    // Refused, nothing changed, for a block outside 0-7.
    bool select(int plain, int bright);

    int plain() const { return plain_; }
    int bright() const { return bright_; }
    // The block a cell of attribute `attr` is drawn from.
    int block_of(uint8_t attr) const { return attr & 8 ? bright_ : plain_; }
    // The 32 lines of `ch` in `block` as loaded, or null where that glyph is
    // still the built-in one.
    const uint8_t* glyph(int block, uint8_t ch) const;
    // Whether a selected block holds a loaded glyph: else text mode shows
    // the built-in font alone.
    bool shows_loaded() const;

private:
    // Allocated at the first load: most runs never load a font.
    std::vector<uint8_t> memory_;
    std::bitset<font_glyphs> loaded_[font_blocks];
    int plain_ = 0, bright_ = 0;
};

}  // namespace con
