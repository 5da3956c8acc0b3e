/*
 * Keeps loaded glyphs in one flat array, block after block, with each glyph taking font_lines
 * bytes. A bitset for each block marks which codes were loaded. glyph reads only marked codes, so
 * every other code falls back to the built-in font.
 */
#include "console/pc/fontmemory.h"

#include <algorithm>
#include <cstring>

namespace con {

namespace {

// 256 glyphs × 32 lines = 8192 bytes per block.
constexpr std::size_t block_bytes = std::size_t{font_glyphs} * font_lines;

bool valid_block(int b) { return b >= 0 && b < font_blocks; }

}  // namespace

void FontMemory::reset() {
    // Clears only the marks, so any bytes still held can no longer be reached through glyph.
    for (auto& b : loaded_) b.reset();
    plain_ = bright_ = 0;
}

bool FontMemory::load(const uint8_t* glyphs, int first, int count, int height, int block) {
    // Writing the bound as font_glyphs - first keeps first + count at or below 256.
    if (!glyphs || !valid_block(block) || height < 1 || height > font_lines || first < 0 ||
        first >= font_glyphs || count < 1 || count > font_glyphs - first)
        return false;
    if (memory_.empty()) memory_.resize(font_blocks * block_bytes);
    for (int i = 0; i < count; ++i) {
        const int ch = first + i;
        // Block 2, code 65 sits at byte 2 × 8192 + 65 × 32 = 18464.
        uint8_t* to = memory_.data() + block * block_bytes + std::size_t(ch) * font_lines;
        std::memcpy(to, glyphs + std::size_t(i) * height, static_cast<std::size_t>(height));
        std::fill(to + height, to + font_lines, uint8_t{0});
        loaded_[block].set(static_cast<std::size_t>(ch));
    }
    return true;
}

bool FontMemory::select(int plain, int bright) {
    if (!valid_block(plain) || !valid_block(bright)) return false;
    plain_ = plain;
    bright_ = bright;
    return true;
}

const uint8_t* FontMemory::glyph(int block, uint8_t ch) const {
    if (!valid_block(block) || !loaded_[block][ch]) return nullptr;
    return memory_.data() + block * block_bytes + std::size_t{ch} * font_lines;
}

bool FontMemory::shows_loaded() const { return loaded_[plain_].any() || loaded_[bright_].any(); }

}  // namespace con
