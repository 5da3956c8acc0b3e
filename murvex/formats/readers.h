// One reader for each picture format other than ANSI, each in a file of its
// own, all alike: the picture's bytes (the file without its SAUCE record)
// and what a sound record says of it, into a Picture. Each returns why the
// file cannot be read as that format, or nothing when it was. No reader
// reads past the bytes it is given nor writes past the picture, whatever a
// header claims: a length in a header is checked against the bytes there
// are, and a picture of more than picturecellmax cells is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "murvex/formats/picture.h"

namespace murvex {

// What the record says, where it is sound.
struct RecordHints {
    std::optional<uint32_t> columns;  // 1 to picturecolumnsmax
    std::optional<bool> ice;
};

// Raw text memory: character and attribute, `columns` a row (160 unsaid).
std::string readbin(std::string_view data, const RecordHints& h, Picture& p);
// XBin: its header's width, height, palette, font and compressed runs.
std::string readxbin(std::string_view data, const RecordHints& h, Picture& p);
// Artworx: version byte, 64-colour palette, 8x16 font, 80-column cells.
std::string readadf(std::string_view data, const RecordHints& h, Picture& p);
// iCEDraw: header with its window, runs of cells, then font and palette.
std::string readidf(std::string_view data, const RecordHints& h, Picture& p);
// TundraDraw: position and 24-bit colour codes between characters.
std::string readtundra(std::string_view data, const RecordHints& h, Picture& p);
// PCBoard: text with @X colour codes, @CLS@ and @POS:n@.
std::string readpcboard(std::string_view data, const RecordHints& h, Picture& p);
// Avatar/0: text with ^V codes, ^Y repeats and ^L.
std::string readavatar(std::string_view data, const RecordHints& h, Picture& p);

// Little-endian words as the headers store them; the caller has checked
// that the bytes are there.
inline uint32_t le16(std::string_view d, std::size_t at) {
    return static_cast<uint8_t>(d[at]) | uint32_t{static_cast<uint8_t>(d[at + 1])} << 8;
}

}  // namespace murvex
