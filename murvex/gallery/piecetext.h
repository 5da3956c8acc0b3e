// The text of a text piece as its page gives it to read, copy and search:
// the characters of its cells as Unicode in its font's code page, each row
// a line, and its first
// words for a page's description and an image's alternative text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc/textlook.h"

namespace murvex {

// The cells (a character and an attribute each, rows of `columns`) as
// UTF-8 in the code page of the face they are drawn in: each row a line with
// its trailing blanks cut, the blank rows at the end left off.
std::string piecetext(const std::vector<uint8_t>& cells, uint32_t rows, uint32_t columns,
                      con::FontFace face = con::FontFace::cp437);

// The first words of `text`, up to `most` bytes, one space between: only
// runs of characters that hold a letter or digit of any alphabet (and "&"
// between them), so that the blocks, lines and symbols of the art around
// the words are not read out as words.
std::string firstwords(std::string_view text, std::size_t most);

}  // namespace murvex
