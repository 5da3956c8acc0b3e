// The names of SAUCE's data types and file types, as the format's own
// documents spell them, for messages and --info.
#pragma once

#include <cstddef>
#include <cstdint>

namespace murvex {

// The data type's name ("Character"), or null for one not defined.
const char* saucedatatype(uint8_t datatype);

// How many file types the data type defines: 0 for an undefined data type,
// 256 for BinaryText, whose file type is its width.
std::size_t saucefiletypes(uint8_t datatype);

// The file type's name under its data type ("ANSi"), or null for one not
// defined and for one without a name (BinaryText's, and the only file type
// of None, XBin and Executable).
const char* saucefiletype(uint8_t datatype, uint8_t filetype);

}  // namespace murvex
