// Pictures handed out of the PC by a program's one-shot commands: a grid of
// text cells or a raster of colours that the program drew into a block of its
// own, written as a PNG file as the monitor shows it, or printed on standard
// output as the terminal display shows it. No display is used: these work on
// the headless PC, with no terminal and no display server.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/pc/textlook.h"

namespace con {

// Each returns why it failed, or nothing when done. A path of "-" is standard
// output, unless that is a terminal; files are written whole (os/newfile.h).

// `rows` rows of look.columns cells (character and attribute, as in text
// video memory) drawn as the monitor shows text mode in the look's font and
// cell width, each pixel `scale` times larger; an animated PNG of the
// blink's two phases at the VGA's pace when blinking changes what the cells
// show. A font the build could not make is refused.
std::string write_text_png(const std::string& path, const uint8_t* cells, uint32_t rows, int scale,
                           const TextLook& look = {});
// The same PNG file's bytes into `png`, written nowhere.
std::string text_png(std::string& png, const uint8_t* cells, uint32_t rows, int scale,
                     const TextLook& look = {});
// A still PNG of the first screen of the cells (25 rows, or all of them when
// fewer), drawn as above with blinking letters shown and then made half as
// large each way keeping the VGA's colours (monitor/shrink.h).
std::string text_thumbnail_png(std::string& png, const uint8_t* cells, uint32_t rows,
                               const TextLook& look = {});
// The width and height of the image write_text_png makes (0 by 0 in a build
// that writes no PNG files or has no such font).
std::pair<uint64_t, uint64_t> text_png_size(uint32_t rows, int scale, const TextLook& look = {});

// `lines` lines of `width` colour indices 0-15, each pixel `scale` times
// larger, in `palette`'s sixteen colours (0xRRGGBB) when it has them.
std::string write_raster_png(const std::string& path, const uint8_t* pix, uint32_t width,
                             uint32_t lines, int scale, const std::vector<uint32_t>& palette = {});

// The cells as lines for a terminal (console/terminal/lines.h) on standard
// output, in the colours the terminal display would use here (VORK_COLORS,
// else detection from the environment) and the locale's character set;
// look.columns a row, and with look.ice bright backgrounds instead of blink.
// With `arrived` (paced_parts says what it holds), written in real time as
// the picture would have come over a modem at `baud` bits a second.
std::string print_text(const uint8_t* cells, uint32_t rows, const TextLook& look = {},
                       const uint32_t* arrived = nullptr, unsigned baud = 0);

// Why a PNG file made from the file at `source` must not replace what stands
// at `path`, or nothing: an ordinary file there is replaced only when it is a
// PNG file (by its signature) and not `source` itself by another name (the
// same device and inode). Nothing there, and standard output, pass.
std::string png_refusal(const std::string& path, const std::string& source);

}  // namespace con
