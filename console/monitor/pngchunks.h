// The chunks of a PNG file, as the whole-frame and the banded writers both
// lay them out: the header, the palette, an animation's frame controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/monitor/pnglines.h"
#include "console/pc/palette.h"

namespace con::pngdata {

// PNG's sizes are 31-bit, and a chunk's data too.
constexpr uint64_t png_max = 0x7FFFFFFF;

inline constexpr char png_signature[] = "\x89PNG\r\n\x1a\n";

void put32(std::string& out, uint32_t v);

// Appends the chunk of `type` holding `data`, its length and CRC around it.
void chunk(std::string& out, const char (&type)[5], std::string_view data);

// The fewest bits a pixel that still tell apart every index the pixels'
// bits `used` allow: the 16 colours of text mode take half the bytes of 8
// bits, and pack faster.
int bit_depth(uint8_t used);

// The IHDR's data: indexed colour at `depth`, or 8-bit RGB at rgb_depth.
std::string ihdr(uint32_t width, uint32_t height, int depth);

// The PLTE's data: the DAC's colours up to index `top`.
std::string plte(const std::array<Rgb, 256>& dac, int top);

// An animation frame's control: where it goes, how long it stays, left
// standing afterwards; drawn in place of what was there (blend "source"), or
// over it (blend "over"), its transparent pixels letting what was there show.
std::string fctl(uint32_t seq, Rect at, int delay_num, int delay_den, bool over = false);

}  // namespace con::pngdata
